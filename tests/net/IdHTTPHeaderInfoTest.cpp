#include "net/IdHTTPHeaderInfo.h"

#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orlent {
namespace {

constexpr double OneSecond = 1.0 / SecondsPerDay;

TDateTime Encoded(int y, int m, int d, int h, int n, int s)
{
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(y, m, d, h, n, s, value));
    return value;
}

TEST(IdHTTPHeaderInfoTest, WritesTheDefaultRequestHeaders)
{
    TIdRequestHeaderInfo request;
    request.Host = "www.orlent.invalid";
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().Lines(),
              (std::vector<std::string>{"Content-Type: text/html", "Host: www.orlent.invalid",
                                        "Accept: text/html, */*", "User-Agent: Mozilla/3.0 (compatible; Orlent)"}));
}

TEST(IdHTTPHeaderInfoTest, WritesOptionalRequestHeadersInOrder)
{
    TIdRequestHeaderInfo request;
    request.Connection = "keep-alive";
    request.SetContentLength(0);
    request.Pragma = "no-cache";
    request.Referer = "http://a/";
    request.ContentRangeStart = 100;
    request.CustomHeaders().Add("X-One: 1");
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().Lines(),
              (std::vector<std::string>{"Connection: keep-alive", "Content-Type: text/html", "Content-Length: 0",
                                        "Pragma: no-cache", "X-One: 1", "Accept: text/html, */*",
                                        "Referer: http://a/", "User-Agent: Mozilla/3.0 (compatible; Orlent)",
                                        "Range: bytes=100-"}));
    request.ContentRangeEnd = 200;
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().Values("Range"), "bytes=100-200");
}

TEST(IdHTTPHeaderInfoTest, WritesBasicAuthorizationFromNames)
{
    TIdRequestHeaderInfo request;
    request.Username = "Aladdin";
    request.Password = "open sesame";
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().IndexOfName("Authorization"), -1);

    request.BasicAuthentication = true;
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().Values("Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    ASSERT_NE(request.Authentication, nullptr);
    EXPECT_STREQ(request.Authentication->ClassName(), "TIdBasicAuthentication");

    TIdProxyConnectionInfo proxy;
    proxy.SetProxyServer("proxy");
    proxy.ProxyUsername = "u";
    proxy.ProxyPassword = "p";
    TIdHeaderList headers;
    proxy.SetHeaders(headers);
    EXPECT_EQ(headers.Values("Proxy-Authorization"), "Basic dTpw");
    proxy.SetProxyServer("PROXY");
    EXPECT_NE(proxy.Authentication, nullptr);
    proxy.SetProxyPort(8080);
    EXPECT_EQ(proxy.Authentication, nullptr);
}

TEST(IdHTTPHeaderInfoTest, ClearingRestoresDefaults)
{
    TIdRequestHeaderInfo request;
    request.Accept = "x";
    request.UserAgent = "y";
    request.ContentType = "z";
    request.BasicAuthentication = true;
    request.Host = "kept";
    request.SetContentLength(5);
    request.RawHeaders().Add("A: b");
    request.Clear();
    EXPECT_EQ(request.Accept, "text/html, */*");
    EXPECT_EQ(request.UserAgent, "Mozilla/3.0 (compatible; Orlent)");
    EXPECT_EQ(request.ContentType, "text/html");
    EXPECT_FALSE(request.BasicAuthentication);
    EXPECT_EQ(request.Host, "kept");
    EXPECT_EQ(request.ContentLength(), -1);
    EXPECT_FALSE(request.HasContentLength());
    EXPECT_EQ(request.RawHeaders().Count(), 0);
}

// A sender never folds: a long value with blanks and commas stays on its line.
TEST(IdHTTPHeaderInfoTest, NeverFoldsRequestValues)
{
    TIdRequestHeaderInfo request;
    std::string words;
    while (words.size() < 3000)
        words += "word, ";
    request.Referer = words;
    request.SetHeaders();
    request.RawHeaders().SetValue("Cookie", words);
    const TIdHeaderList& raw = request.RawHeaders();
    for (const char* name : {"Referer", "Cookie"}) {
        const int at = raw.IndexOfName(name);
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(raw.Get(at), std::string(name) + ": " + words) << name;
        EXPECT_TRUE(at + 1 == raw.Count() || raw.Get(at + 1).substr(0, 1) != " ") << name;
    }
}

// The one Content-Length reading: -1 for none, and a refused value is -1
// with the reason framing would give.
TEST(IdHTTPHeaderInfoTest, ReadsContentLength)
{
    const char* const invalid = RSHTTPInvalidContentLength;
    const char* const conflicting = RSHTTPConflictingLengths;
    const struct {
        std::vector<const char*> headers;
        std::int64_t length;
        const char* refused;
    } cases[] = {
        {{}, -1, nullptr},
        {{"Content-Length: 5"}, 5, nullptr},
        {{"Content-Length:   0  "}, 0, nullptr},
        {{"Content-Length: 99999999999"}, 99999999999, nullptr},
        {{"Content-Length: 7, 7", "Content-Length: 7"}, 7, nullptr},
        {{"Content-Length: abc"}, -1, invalid},
        {{"Content-Length: 1x"}, -1, invalid},
        {{"Content-Length: -3"}, -1, invalid},
        {{"Content-Length: +3"}, -1, invalid},
        {{"Content-Length: 3 0"}, -1, invalid},
        {{"Content-Length: "}, -1, invalid},
        {{"Content-Length: 99999999999999999999"}, -1, invalid},
        {{"Content-Length: 2", "Content-Length: 5"}, -1, conflicting},
        {{"Content-Length: 2, 5"}, -1, conflicting},
    };
    for (const auto& c : cases) {
        TIdResponseHeaderInfo response;
        std::string shown;
        for (const char* header : c.headers) {
            response.RawHeaders().Add(header);
            shown += std::string(header) + " | ";
        }
        response.ProcessHeaders();
        EXPECT_EQ(response.ContentLength(), c.length) << shown;
        EXPECT_EQ(response.HasContentLength(), c.length >= 0) << shown;
        EXPECT_STREQ(response.ContentLengthRefused(), c.refused) << shown;
        const TContentLengthRead read = ReadContentLength(response.RawHeaders());
        EXPECT_EQ(read.Length, c.length) << shown;
        EXPECT_STREQ(read.Refused, c.refused) << shown;
    }
}

TEST(IdHTTPHeaderInfoTest, ReadsResponseFields)
{
    TIdResponseHeaderInfo response;
    response.RawHeaders().SetText("Location: /next\r\nServer: test\r\nContent-Range: bytes 0-499/1234\r\n"
                                  "WWW-Authenticate: Basic realm=\"a\"\r\nwww-authenticate: Other x\r\n"
                                  "Proxy-Authenticate: Basic realm=\"p\"\r\nContent-Type: text/plain\r\n");
    response.ProcessHeaders();
    EXPECT_EQ(response.Location, "/next");
    EXPECT_EQ(response.Server, "test");
    EXPECT_EQ(response.ContentRangeStart, 0);
    EXPECT_EQ(response.ContentRangeEnd, 499);
    EXPECT_EQ(response.WWWAuthenticate.Lines(), (std::vector<std::string>{"Basic realm=\"a\"", "Other x"}));
    EXPECT_EQ(response.ProxyAuthenticate.Lines(), (std::vector<std::string>{"Basic realm=\"p\""}));
    EXPECT_EQ(response.ContentType, "text/plain");

    response.RawHeaders().SetText("Content-Range: bytes x-1/2\r\n");
    try {
        response.ProcessHeaders();
        ADD_FAILURE() << "malformed range accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
    }
}

TEST(IdHTTPHeaderInfoTest, ReadsRequestRange)
{
    TIdRequestHeaderInfo request;
    request.RawHeaders().SetText("Range: bytes=x-5\r\nHost: h\r\n");
    request.ProcessHeaders();
    EXPECT_EQ(request.ContentRangeStart, 0);
    EXPECT_EQ(request.ContentRangeEnd, 5);
    EXPECT_EQ(request.Host, "h");
}

TEST(IdHTTPHeaderInfoTest, ExpiresInSecondsCountsFromNow)
{
    const struct {
        const char* value;
        double seconds;
    } cases[] = {{"0", 0}, {"90000", 25 * 3600.0}, {"-1", -1}};
    for (const auto& c : cases) {
        TIdResponseHeaderInfo response;
        response.RawHeaders().SetValue("Expires", c.value);
        const TDateTime before = Now();
        response.ProcessHeaders();
        const TDateTime after = Now();
        EXPECT_GE(response.Expires, before + c.seconds * OneSecond - OneSecond) << c.value;
        EXPECT_LE(response.Expires, after + c.seconds * OneSecond + OneSecond) << c.value;
    }
}

TEST(IdHTTPHeaderInfoTest, ReadsTheDateForms)
{
    const TDateTime expected = Encoded(1994, 11, 6, 8, 49, 37) + OffsetFromUTC();
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", "sun, 6 nov 1994 08:49:37", "06 Nov 1994 08:49:37 +0000",
                             "Sun, 06 Nov 1994 16:49:37 +0800", "Sun, 06 Nov 1994 03:49:37 -0500"})
        EXPECT_NEAR(StrInternetToDateTime(text), expected, OneSecond / 10) << text;

    EXPECT_NEAR(StrInternetToDateTime("Thu, 01 Jan 2015 00:00:00 GMT"), Encoded(2015, 1, 1, 0, 0, 0) + OffsetFromUTC(),
                OneSecond / 10);
    for (const char* text : {"", "garbage", "Sun, 32 Nov 1994 08:49:37 GMT", "Sun, 06 Foo 1994 08:49:37 GMT",
                             "Sun, 06 Nov 1994 25:00:00 GMT", "Sun, 06 Nov 1994 08:49:37 +08x0", "-", "Mon"})
        EXPECT_EQ(StrInternetToDateTime(text), 0) << text;
}

TEST(IdHTTPHeaderInfoTest, WrittenDatesReadBack)
{
    const TDateTime value = Encoded(2026, 12, 12, 17, 13, 29);
    const std::string text = DateTimeToInternetStr(value);
    EXPECT_EQ(text.substr(0, 30), "Sat, 12 Dec 2026 17:13:29 " + text.substr(26, 4));
    EXPECT_TRUE(text[26] == '+' || text[26] == '-') << text;
    EXPECT_EQ(text.size(), 31u);
    EXPECT_NEAR(StrInternetToDateTime(text), value, OneSecond / 10);
    EXPECT_EQ(DateTimeToInternetStr(Encoded(2026, 1, 5, 1, 2, 3)).substr(0, 25), "Mon, 5 Jan 2026 01:02:03 ");

    TIdRequestHeaderInfo request;
    request.LastModified = value;
    request.SetHeaders();
    EXPECT_EQ(request.RawHeaders().Values("If-Modified-Since"), text);
}

} // namespace
} // namespace orlent
