#include "tests/net/GatedLookup.h"
#include "tests/net/RawHttpServer.h"

#include "app/UsageReport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace orlent {
namespace {

using test::RawHttpServer;

TEST(UsageReportTest, AddressJoinsTheFixedParts)
{
    EXPECT_EQ(UsageReportUrl("http://www.orlent.invalid"),
              "http://www.orlent.invalid/accesslog.php?a=-2&m=00000000&p=pxq&t=100&v=2.1");
}

using test::Ok;

TEST(UsageReportTest, GetUrlTextGivesTheBodyOrNothing)
{
    const std::string atLimit(UsageReportBodyLimit, 'b');
    struct Case {
        const char* name;
        std::string reply, text;
    } cases[] = {
        {"200", Ok("ok"), "ok"},
        {"body at the limit", Ok(atLimit), atLimit},
        {"body beyond the limit", Ok(atLimit + "b"), ""},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", ""},
        {"302", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", ""},
        {"closed", "", ""},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", ""},
    };
    for (const Case& c : cases) {
        RawHttpServer server(RawHttpServer::Replies({c.reply}, false));
        EXPECT_EQ(GetUrlText(UsageReportUrl("http://127.0.0.1:" + std::to_string(server.Port()))), c.text) << c.name;
        EXPECT_EQ(server.Requests().size(), 1u) << c.name;
    }
}

// Nobody reads the report's answer: an endless one is not kept, and the
// report stops taking it long before the server is done.
TEST(UsageReportTest, EndlessAnswerIsNotKept)
{
    std::atomic<std::int64_t> sent{0};
    RawHttpServer server([&](test::ServerPeer& peer, int, const std::string&) {
        sent = test::SendEndlessBody(peer, "HTTP/1.1 200 OK\r\n\r\n");
        return false;
    });
    EXPECT_TRUE(GetUrlText(UsageReportUrl("http://127.0.0.1:" + std::to_string(server.Port()))).empty());
    EXPECT_LT(sent.load(), test::kEndlessBodyBytes);
}

// The maker's host name does not resolve (no network, a typo in a
// resolver's list): the report asks once, gets nothing, and is over.
TEST(UsageReportTest, HostThatDoesNotResolveEndsTheReport)
{
    test::TGatedLookupScope lookups;
    lookups.Gate().Open();
    EXPECT_EQ(GetUrlText(UsageReportUrl("http://www.orlent.invalid")), "");
    EXPECT_EQ(lookups.Gate().Entered(), 1);
}

TEST(UsageReportTest, GetUrlTextSwallowsUnusableAddresses)
{
    for (const char* url : {"http://127.0.0.1:1/x\r\nInjected: 1", "ftp://127.0.0.1/", "https://127.0.0.1/", ""})
        EXPECT_EQ(GetUrlText(url), "") << url;
}

} // namespace
} // namespace orlent
