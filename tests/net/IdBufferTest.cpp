#include "net/IdBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlent {
namespace {

TEST(IdBuffer, ExtractAndRemoveTakeFromTheFront)
{
    std::vector<std::int64_t> removed;
    TIdSimpleBuffer buffer;
    buffer.OnRemoved = [&](std::int64_t n) { removed.push_back(n); };
    buffer.Write("hello world");
    EXPECT_EQ(buffer.Extract(5), "hello");
    buffer.Remove(1);
    EXPECT_EQ(buffer.View(), "world");
    try {
        buffer.Extract(6);
        FAIL() << "no exception";
    } catch (const EIdNotEnoughDataInBuffer& e) {
        EXPECT_STREQ(e.what(), "Not enough data in buffer.");
    }
    EXPECT_THROW(buffer.Remove(6), EIdNotEnoughDataInBuffer);
    EXPECT_EQ(buffer.View(), "world"); // a failed removal keeps everything
    EXPECT_EQ(removed, (std::vector<std::int64_t>{5, 1}));
}

TEST(IdBuffer, ManagedBufferKeepsOrderAcrossCompaction)
{
    TIdManagedBuffer buffer;
    std::string expected;
    // Enough small pieces to cross the compaction point several times.
    for (int i = 0; i < 5000; ++i) {
        std::string piece = std::to_string(i) + ";";
        buffer.Write(piece);
        expected += piece;
    }
    std::string taken;
    while (buffer.Size() > 7)
        taken += buffer.Extract(7);
    taken += buffer.Extract(buffer.Size());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(buffer.Size(), 0u);
    buffer.Write("new");
    EXPECT_EQ(buffer.View(), "new");
}

TEST(IdBuffer, StringStreamWritesAtItsPosition)
{
    TIdStringStream stream("abcdef");
    stream.SetPosition(2);
    stream.Write("XY", 2);
    EXPECT_EQ(stream.DataString(), "abXYef");
    EXPECT_EQ(stream.Position(), 4);
    stream.SetPosition(8);
    stream.Write("Z", 1);
    EXPECT_EQ(stream.DataString(), std::string("abXYef\0\0Z", 9));
    stream.SetSize(3);
    EXPECT_EQ(stream.Position(), 3);
    char out[4] = {};
    stream.SetPosition(1);
    EXPECT_EQ(stream.Read(out, 4), 2u);
    EXPECT_EQ(std::string(out, 2), "bX");
}

} // namespace
} // namespace orlent
