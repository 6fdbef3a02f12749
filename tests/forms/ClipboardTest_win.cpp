// The clipboard reader: text up to the limit is read, longer text and a
// clipboard without text give nothing.
#include "forms/Clipboard_win.h"
#include "forms/Forms_win.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

// SetClipboardData needs an owner window: with none, EmptyClipboard makes
// the clipboard ownerless and later data is refused.
class ClipboardReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOwner = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(mOwner, nullptr);
    }
    void TearDown() override
    {
        if (mOwner)
            DestroyWindow(mOwner);
    }
    void Empty()
    {
        ASSERT_TRUE(OpenClipboard(mOwner));
        EmptyClipboard();
        CloseClipboard();
    }
    HWND mOwner = nullptr;
};

TEST_F(ClipboardReader, TextUpToTheLimitIsReadLongerTextAndNoTextGiveNothing)
{
    const std::wstring ten = L"12345.6789";
    CopyTextToClipboard(mOwner, ten);
    EXPECT_EQ(ClipboardTextUpTo(mOwner, ten.size()), ten);
    EXPECT_EQ(ClipboardTextUpTo(mOwner, ten.size() + 1), ten);
    EXPECT_EQ(ClipboardTextUpTo(mOwner, ten.size() - 1), std::nullopt);
    EXPECT_EQ(ClipboardTextUpTo(nullptr, 0), std::nullopt);

    Empty();
    EXPECT_EQ(ClipboardTextUpTo(mOwner, 100), std::nullopt);
}

// The reader leaves the clipboard closed, on every path, so the next reader
// (or another program) can open it.
TEST_F(ClipboardReader, LeavesTheClipboardClosed)
{
    CopyTextToClipboard(mOwner, L"too long");
    EXPECT_EQ(ClipboardTextUpTo(mOwner, 3), std::nullopt);
    ASSERT_TRUE(OpenClipboard(mOwner));
    CloseClipboard();
}

} // namespace
} // namespace orlent
