#include "net/IdURI.h"

#include "net/IdException.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

constexpr int SingleByte = 1252;

struct ParseCase {
    const char* uri;
    const char* protocol;
    const char* username;
    const char* password;
    const char* host;
    const char* port;
    const char* path;
    const char* document;
    const char* params;
    const char* bookmark;
};

void ExpectParsed(const ParseCase& c, int codePage)
{
    const TIdURI uri(c.uri, codePage);
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(uri.Protocol, c.protocol);
    EXPECT_EQ(uri.Username, c.username);
    EXPECT_EQ(uri.Password, c.password);
    EXPECT_EQ(uri.Host, c.host);
    EXPECT_EQ(uri.Port, c.port);
    EXPECT_EQ(uri.Path, c.path);
    EXPECT_EQ(uri.Document, c.document);
    EXPECT_EQ(uri.Params, c.params);
    EXPECT_EQ(uri.Bookmark, c.bookmark);
}

TEST(IdURITest, ParsesAbsoluteAndRelativeForms)
{
    const ParseCase cases[] = {
        // uri, protocol, user, password, host, port, path, document, params, bookmark
        {"http://www.orlent.invalid/accesslog.php?a=-2&m=00000000", "http", "", "", "www.orlent.invalid", "", "/",
         "accesslog.php", "?a=-2&m=00000000", ""},
        {"http://host", "http", "", "", "host", "", "/", "", "", ""},
        {"http://host:81/a/b/c.html", "http", "", "", "host", "81", "/a/b/", "c.html", "", ""},
        {"ftp://name:secret@host/", "ftp", "name", "secret", "host", "", "/", "", "", ""},
        {"http://:secret@host/x", "http", "", "", "host", "", "/", "x", "", ""},
        {"http://name@host/x", "http", "name", "", "host", "", "/", "x", "", ""},
        {"http://host/dir/doc=1&b=2", "http", "", "", "host", "", "/dir/", "doc", "=1&b=2", ""},
        {"http://host/dir/doc#frag", "http", "", "", "host", "", "/dir/", "doc", "", "frag"},
        {"http://host/doc?a=1#frag", "http", "", "", "host", "", "/", "doc", "?a=1", "frag"},
        {"http://host/a/b?x=/y", "http", "", "", "host", "", "/a/", "b", "?x=/y", ""},
        {"HTTP://Host.Example/Doc", "HTTP", "", "", "Host.Example", "", "/", "Doc", "", ""},
        {"http:\\\\host\\dir\\doc", "http", "", "", "host", "", "/dir/", "doc", "", ""},
        {"dir/doc#frag", "", "", "", "", "", "dir/", "doc#frag", "", ""},
        {"doc?a=1#frag", "", "", "", "", "", "", "doc", "?a=1", "frag"},
        {"/abs/path/doc", "", "", "", "", "", "/abs/path/", "doc", "", ""},
        {"", "", "", "", "", "", "", "", "", ""},
    };
    for (const auto& c : cases)
        ExpectParsed(c, SingleByte);
}

TEST(IdURITest, StoresTextWithSlashesAndReparsesCleanly)
{
    TIdURI uri("ftp://u:p@first:21/a/b#x", SingleByte);
    uri.SetURI("http:\\\\second\\c");
    EXPECT_EQ(uri.URI(), "http://second/c");
    EXPECT_EQ(uri.Username, "");
    EXPECT_EQ(uri.Port, "");
    EXPECT_EQ(uri.Bookmark, "");
    EXPECT_EQ(uri.Document, "c");
}

TEST(IdURITest, DoubleByteCharactersAreNeverCut)
{
    // 0x81 0x40 and 0x81 0x5C are GBK characters whose trail bytes are "@" and "\".
    const std::string text = "http://us\x81\x40r:pw@host/d\x81\x5C/f\\g";
    const TIdURI gbk(text, CP_GBK);
    EXPECT_EQ(gbk.URI(), "http://us\x81\x40r:pw@host/d\x81\x5C/f/g");
    EXPECT_EQ(gbk.Username, "us\x81\x40r");
    EXPECT_EQ(gbk.Password, "pw");
    EXPECT_EQ(gbk.Host, "host");
    EXPECT_EQ(gbk.Path, "/d\x81\x5C/f/");
    EXPECT_EQ(gbk.Document, "g");

    // Without double-byte characters the same bytes are separators.
    const TIdURI single(text, SingleByte);
    EXPECT_EQ(single.Username, "us\x81");
    EXPECT_EQ(single.Host, "r");
    EXPECT_EQ(single.Path, "/d\x81//f/");
}

TEST(IdURITest, DefaultsToTheSystemCodePage)
{
    // Under Wine and on Chinese Windows the ANSI code page is GBK.
    if (SystemCodePage() != CP_GBK)
        GTEST_SKIP() << "system code page " << SystemCodePage();
    const TIdURI uri("http://h/d\x81\x5C\\e");
    EXPECT_EQ(uri.Path, "/d\x81\x5C/");
    EXPECT_EQ(uri.Document, "e");
}

TEST(IdURITest, ComposesWithBothSwitches)
{
    TIdURI uri("http://name:secret@host:8080/dir/doc?a=1#mark", SingleByte);
    EXPECT_EQ(uri.GetFullURI(), "http://name:secret@host:8080/dir/doc?a=1#mark");
    EXPECT_EQ(uri.GetFullURI(false, true), "http://host:8080/dir/doc?a=1#mark");
    EXPECT_EQ(uri.GetFullURI(true, false), "http://name:secret@host:8080/dir/doc?a=1");
    uri.Password.clear();
    EXPECT_EQ(uri.GetFullURI(), "http://name@host:8080/dir/doc?a=1#mark");

    uri.Host = "other";
    EXPECT_EQ(uri.GetURI(), "http://other:8080/dir/doc?a=1");
    EXPECT_EQ(uri.URI(), "http://name@other:8080/dir/doc?a=1#mark");
}

TEST(IdURITest, ComposingWithoutProtocolOrHostFails)
{
    TIdURI uri("http://host/x", SingleByte);
    uri.Protocol.clear();
    EXPECT_THROW(
        {
            try {
                uri.GetURI();
            } catch (const EIdURIException& e) {
                EXPECT_EQ(e.Message(), "Protocol field is empty");
                throw;
            }
        },
        EIdURIException);
    EXPECT_EQ(uri.URI(), "http://host/x");

    uri.Protocol = "http";
    uri.Host.clear();
    try {
        uri.GetFullURI();
        ADD_FAILURE() << "composed without host";
    } catch (const EIdURIException& e) {
        EXPECT_EQ(e.Message(), "Host field is empty");
    }
}

TEST(IdURITest, MergesPaths)
{
    const struct {
        const char* base;
        const char* path;
        const char* merged;
    } cases[] = {
        {"/a/b/", "../c", "/a/c"},     {"/x/y/", "/z/w", "/z/w"},    {"", "", ""},
        {"/a//b/", "c//d", "/a/b/c/d"}, {"/a/b", "c/", "/a/b/c/"},    {"/a/b/", "", "/a/b/"},
        {"/a/b/", "c", "/a/b/c"},      {"a/b/", "c", "a/b/c"},        {"/a/b/", "./c", "/a/b/./c"},
        {"/a/b/c/", "../../d/", "/a/d/"}, {"/", "../x", "/x"},        {"/a/", "../../../b", "/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIdURI::URLMerge(c.base, c.path), c.merged) << c.base << " + " << c.path;
}

} // namespace
} // namespace orlent
