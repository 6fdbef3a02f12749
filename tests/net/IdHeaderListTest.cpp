#include "net/IdHeaderList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlent {
namespace {

constexpr int SingleByte = 1252;

TIdHeaderList ListOf(const std::vector<std::string>& lines, int codePage = SingleByte)
{
    TIdHeaderList list(TIdHeaderList::DefaultFoldLength, codePage);
    for (const auto& line : lines)
        list.Add(line);
    return list;
}

std::string Words(int count, const std::string& word = "word")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + word;
    return text;
}

TEST(IdHeaderListTest, UnfoldsContinuationLinesWhenAsked)
{
    TIdHeaderList list = ListOf({"X-Test: first", "\tsecond", "  third  ", "Next: value"});
    EXPECT_EQ(list.Values("X-Test"), "first second third");
    EXPECT_EQ(list.Values("Next"), "value");
    list.UnfoldLines = false;
    EXPECT_EQ(list.Values("X-Test"), "first");
}

TEST(IdHeaderListTest, FindsNamesWithoutRegardToCase)
{
    TIdHeaderList list = ListOf({"Server: x", "Content-Length:  42 ", "No colon here", "Empty:"});
    EXPECT_EQ(list.IndexOfName("content-length"), 1);
    EXPECT_EQ(list.Names(1), "CONTENT-LENGTH");
    EXPECT_EQ(list.Values("CONTENT-length"), "42");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.IndexOfName("No colon here"), -1);
    EXPECT_EQ(list.IndexOfName(""), -1);
    EXPECT_EQ(list.Values("Empty"), "");
    EXPECT_EQ(list.Values("Missing"), "");
    EXPECT_EQ(list.ValueOf(-1), "");
    EXPECT_EQ(list.ValueOf(4), "");

    list.CaseSensitive = true;
    EXPECT_EQ(list.Names(1), "Content-Length");
    EXPECT_EQ(list.IndexOfName("content-length"), 1);
}

TEST(IdHeaderListTest, SettingValuesKeepsOrder)
{
    TIdHeaderList list = ListOf({"A: 1", "B: old", " continued", "\tmore", "C: 3"});
    list.SetValue("B", "new");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A: 1", "B: new", "C: 3"}));
    list.SetValue("D", "4");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A: 1", "B: new", "C: 3", "D: 4"}));

    TIdHeaderList folded = ListOf({"A: 1", "B: old", " continued", "C: 3"});
    folded.SetValue("b", "");
    EXPECT_EQ(folded.Lines(), (std::vector<std::string>{"A: 1", "C: 3"}));
    folded.SetValue("Absent", "");
    EXPECT_EQ(folded.Count(), 2);
}

TEST(IdHeaderListTest, ExtractsEveryValueOfAName)
{
    const TIdHeaderList list =
        ListOf({"Set-Cookie: a=1", "Other: x", "set-cookie: b=2;", " path=/", "Set-Cookie2: c=3"});
    TIdHeaderList cookies;
    list.Extract("Set-cookie", &cookies);
    EXPECT_EQ(cookies.Lines(), (std::vector<std::string>{"a=1", "b=2; path=/"}));
    list.Extract("Set-cookie", nullptr);
}

TEST(IdHeaderListTest, FoldsLongValuesAtBlanksAndCommas)
{
    TIdHeaderList list(1024, SingleByte);
    const std::string value = Words(300, "abc,");  // about 1500 characters
    list.SetValue("X-Long", value);
    ASSERT_GT(list.Count(), 1);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_LE(list.Get(i).size(), 1030u) << i;
        EXPECT_NE(list.Get(i).back(), ' ') << i;
        if (i > 0) {
            EXPECT_EQ(list.Get(i).substr(0, 1), " ") << i;
        }
    }
    // Unfolding gives the words back, each break turned into one blank.
    EXPECT_EQ(list.Values("X-Long").size(), value.size());

    const std::string unbreakable(2000, 'x');
    list.Clear();
    list.SetValue("X-Long", unbreakable);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Values("X-Long"), unbreakable);
}

TEST(IdHeaderListTest, NeverFoldsInsideQuotes)
{
    TIdHeaderList list(20, SingleByte);
    list.SetValue("X", "\"" + Words(10) + "\"");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"X: \"" + Words(10) + "\""}));
    list.SetValue("X", Words(10));
    EXPECT_GT(list.Count(), 2);
}

TEST(IdHeaderListTest, FoldingStepsOverDoubleByteCharacters)
{
    // After a GBK lead byte the next byte belongs to the character, so this
    // quote opens nothing there; as a single byte it opens a quoted run.
    const std::string value = "\x81\"" + Words(10);
    TIdHeaderList gbk(20, CP_GBK);
    gbk.SetValue("X", value);
    EXPECT_GT(gbk.Count(), 2);
    EXPECT_EQ(gbk.Values("X"), value);

    TIdHeaderList single(20, SingleByte);
    single.SetValue("X", value);
    EXPECT_EQ(single.Count(), 1);
}

TEST(IdHeaderListTest, LineBreaksInValuesStayInsideTheHeader)
{
    for (const bool fold : {true, false})
        for (const char* value : {"a\r\nInjected: 1", "a\nInjected: 1", "a\rInjected: 1", "a\r\n\r\nInjected: 1"}) {
            TIdHeaderList list = ListOf({});
            list.FoldLines = fold;
            list.SetValue("X-Note", value);
            EXPECT_EQ(list.Lines(), (std::vector<std::string>{"X-Note: a", " Injected: 1"})) << fold;
            EXPECT_EQ(list.IndexOfName("Injected"), -1);
            EXPECT_EQ(list.Values("X-Note"), "a Injected: 1");
        }
}

TEST(IdHeaderListTest, TextRoundTrips)
{
    TIdHeaderList list;
    list.SetText("A: 1\r\nB: 2\nC: 3\r\n");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A: 1", "B: 2", "C: 3"}));
    EXPECT_EQ(list.Text(), "A: 1\r\nB: 2\r\nC: 3\r\n");
    EXPECT_THROW(list.Get(3), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
}

} // namespace
} // namespace orlent
