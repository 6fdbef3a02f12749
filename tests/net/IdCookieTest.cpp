#include "net/IdCookieManager.h"

#include "base/SysUtils.h"
#include "net/IdDateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace orlent {
namespace {

constexpr const char* Host = "www.example.com";

class IdCookieTest : public ::testing::Test {
protected:
    std::string CookiesFor(const std::string& url, bool secure = false)
    {
        return manager.GenerateCookieList(TIdURI(url), secure);
    }

    TIdCookieManager manager;
};

TEST_F(IdCookieTest, StoresACookieForItsHostAndSendsItBelowItsPath)
{
    manager.AddCookie("name=value; path=/", Host);
    ASSERT_EQ(manager.CookieCollection().Count(), 1);
    const TIdNetscapeCookie& cookie = manager.CookieCollection().Item(0);
    EXPECT_STREQ(cookie.ClassName(), "TIdCookieRFC2109");
    EXPECT_EQ(cookie.Domain, Host);
    EXPECT_EQ(cookie.CookieText(), "name=value; path=/");
    EXPECT_EQ(CookiesFor("http://www.example.com/"), "name=value");
    EXPECT_EQ(CookiesFor("http://www.example.com/a/b/c.html"), "name=value");
    EXPECT_EQ(CookiesFor("http://other.example.net/"), "");
}

TEST_F(IdCookieTest, ACookieWithoutPathIsStoredButNeverSent)
{
    manager.AddCookie("name=value", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 1);
    EXPECT_EQ(CookiesFor("http://www.example.com/"), "");
}

TEST_F(IdCookieTest, ParsesAttributesInAnyCase)
{
    manager.AddCookie("id=a=b ;  Path=\"/x/\" ; SECURE; Comment=Hi There; version=1;", Host);
    ASSERT_EQ(manager.CookieCollection().Count(), 1);
    const auto& cookie = dynamic_cast<TIdCookieRFC2109&>(manager.CookieCollection().Item(0));
    EXPECT_EQ(cookie.CookieName, "id");
    EXPECT_EQ(cookie.Value, "a=b");
    EXPECT_EQ(cookie.Path, "/x/");
    EXPECT_TRUE(cookie.Secure);
    EXPECT_EQ(cookie.Comment, "Hi There");
    EXPECT_EQ(cookie.Version, "1");
    EXPECT_EQ(cookie.MaxAge, -1);
    EXPECT_EQ(cookie.Expires(), "");
    EXPECT_EQ(CookiesFor("http://www.example.com/x/"), "");
    EXPECT_EQ(CookiesFor("http://www.example.com/x/", true), "id=a=b");
}

TEST_F(IdCookieTest, DomainsMustBelongToTheSendingHost)
{
    const struct {
        const char* domain;
        const char* host;
        bool allowed;
    } cases[] = {
        {"www.example.com", "www.example.com", true}, {".example.com", "www.example.com", true},
        {"example.com", "www.example.com", false},    {"other.com", "www.example.com", false},
        {"WWW.example.com", "www.example.com", false}, {".b.example.com", "a.b.example.com", true},
        {".example.com", "a.b.example.com", false},    {"10.0.0.1", "10.0.0.1", true},
        {".0.0.1", "10.0.0.1", false},                 {".0.0.256", "10.0.0.256", true},
        {".WWW.Example.com", ".www.example.com", true},
        // one label covers a whole top-level name: refused, but a host of one label keeps its own cookies
        {".com", "example.com", false},               {".COM", ".example.com", false},
        {".localhost", "a.localhost", false},         {"localhost", "localhost", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCookieDomainAllowed(c.domain, c.host), c.allowed) << c.domain << " from " << c.host;

    manager.AddCookie("a=1; path=/; domain=other.com", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 0);
    manager.AddCookie("a=1; path=/; domain=.example.com", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 1);
    EXPECT_EQ(CookiesFor("http://mail.example.com/"), "a=1");
    manager.AddCookie("b=2; path=/; domain=.com", "example.com");
    EXPECT_EQ(CookiesFor("http://other.com/"), "");
}

TEST_F(IdCookieTest, CookiesGoOnlyToTheirDomainAndBelow)
{
    const struct {
        const char* domain;
        const char* host;
        bool matches;
    } cases[] = {
        {"a.com", "a.com", true},          {"a.com", "WWW.A.COM", true},     {".a.com", "a.com", true},
        {".a.com", "x.y.a.com", true},     {"a.com", "evila.com", false},    {"a.com", "a.com.evil.net", false},
        {"a.com", "com", false},           {"", "a.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CookieDomainMatches(c.domain, c.host), c.matches) << c.domain << " for " << c.host;

    manager.AddCookie("a=1; path=/", "a.com");
    EXPECT_EQ(CookiesFor("http://evila.com/"), "");
    EXPECT_EQ(CookiesFor("http://a.com.evil.net/"), "");
}

TEST_F(IdCookieTest, ASecondCookieOfTheSameNameReplacesTheFirstInPlace)
{
    manager.AddCookie("a=1; path=/", Host);
    manager.AddCookie("b=2; path=/", Host);
    manager.AddCookie("a=3; path=/", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 2);
    const auto& domains = manager.CookieCollection().Domains();
    ASSERT_EQ(domains.size(), 1u);
    ASSERT_EQ(domains[0].second.Entries.size(), 2u);
    EXPECT_EQ(domains[0].second.Entries[0].first, "a");
    EXPECT_EQ(domains[0].second.Entries[0].second->Value, "3");
    // Equal paths keep their order and are joined from the last to the first.
    EXPECT_EQ(CookiesFor("http://www.example.com/"), "b=2; a=3");
}

TEST_F(IdCookieTest, LongerPathsComeFirst)
{
    manager.AddCookie("deep=1; path=/a/b/", Host);
    manager.AddCookie("root=2; path=/", Host);
    manager.AddCookie("mid=3; path=/a/", Host);
    manager.AddCookie("empty=; path=/", Host);
    EXPECT_EQ(CookiesFor("http://www.example.com/a/b/x"), "deep=1; mid=3; root=2");
    EXPECT_EQ(CookiesFor("http://www.example.com/a/"), "mid=3; root=2");
}

TEST_F(IdCookieTest, MaxAgeZeroExpiresAtOnce)
{
    for (const char* value : {"a=1; path=/; MAX-AGE=0", "a=1; path=/; max-age=0", "a=1; path=/; Max-Age=0"}) {
        manager.AddCookie(value, Host);
        ASSERT_EQ(manager.CookieCollection().Count(), 1) << value;
        EXPECT_NE(manager.CookieCollection().Item(0).Expires(), "") << value;
        EXPECT_EQ(CookiesFor("http://www.example.com/"), "") << value;
        EXPECT_EQ(manager.CookieCollection().Count(), 0) << value;
        EXPECT_TRUE(manager.CookieCollection().Domains().front().second.Entries.empty());
    }
}

TEST_F(IdCookieTest, ExpiryDatesDecideHowLongCookiesStay)
{
    manager.AddCookie("old=1; path=/; expires=Sun, 06 Nov 1994 08:49:37 GMT", Host);
    manager.AddCookie("new=2; path=/; expires=Fri, 31 Dec 9999 23:59:59 GMT", Host);
    manager.AddCookie("hour=3; path=/; max-age=3600", Host);
    manager.AddCookie("huge=4; path=/; max-age=9223372036854775807", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 4);
    EXPECT_EQ(CookiesFor("http://www.example.com/"), "huge=4; hour=3; new=2");
    const auto& hour = dynamic_cast<TIdCookieRFC2109&>(manager.CookieCollection().Item(1));
    EXPECT_EQ(hour.CookieName, "hour");
    EXPECT_NEAR(static_cast<double>(hour.MaxAge), 3600.0, 2.0);
    EXPECT_NEAR(StrInternetToDateTime(hour.Expires()), Now() + 3600 / SecondsPerDay, 2 / SecondsPerDay);
}

TEST_F(IdCookieTest, Rfc2965CookiesCarryPortsAndComments)
{
    manager.AddCookie2("a=1; Path=/; Port=\"80, 8080\"; CommentURL=http://c/; Discard", Host);
    manager.AddCookie2("b=2; Path=/; Port=\"\"", Host);
    manager.AddCookie2("c=3; Path=/", Host);
    ASSERT_EQ(manager.CookieCollection().Count(), 3);
    const auto& a = dynamic_cast<TIdCookieRFC2965&>(manager.CookieCollection().Item(0));
    EXPECT_EQ(a.PortList, (std::vector<int32_t>{80, 8080}));
    EXPECT_EQ(a.CommentURL, "http://c/");
    EXPECT_TRUE(a.Discard);
    EXPECT_EQ(dynamic_cast<TIdCookieRFC2965&>(manager.CookieCollection().Item(1)).PortList,
              (std::vector<int32_t>{80}));
    EXPECT_EQ(dynamic_cast<TIdCookieRFC2965&>(manager.CookieCollection().Item(2)).PortList,
              (std::vector<int32_t>{80}));

    EXPECT_THROW(manager.AddCookie2("d=4; Path=/; Port=\"80,x\"", Host), EConvertError);
    EXPECT_EQ(manager.CookieCollection().Count(), 3);
}

TEST_F(IdCookieTest, TheProgramMayRefuseCookies)
{
    manager.OnNewCookie = [](TIdCookieManager&, TIdNetscapeCookie& cookie, bool& accept) {
        accept = cookie.CookieName != "track";
    };
    manager.AddCookie("track=1; path=/", Host);
    manager.AddCookie("keep=1; path=/", Host);
    EXPECT_EQ(manager.CookieCollection().Count(), 1);
    EXPECT_EQ(CookiesFor("http://www.example.com/"), "keep=1");
}

TEST(IdCookieManagerTest, ReportsCreationAndDestruction)
{
    int created = 0, destroyed = 0;
    {
        TIdCookieManager manager([&](TIdCookieManager&, TIdCookies&) { ++created; });
        manager.OnDestroy = [&](TIdCookieManager&, TIdCookies& cookies) {
            ++destroyed;
            EXPECT_EQ(cookies.Count(), 1);  // the expired one is gone already
        };
        manager.AddCookie("a=1; path=/", Host);
        manager.AddCookie("b=1; path=/; max-age=0", Host);
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(IdCookieLockTest, WriterMayEnterAgainAndExcludesOthers)
{
    using Clock = std::chrono::steady_clock;
    TMultiReadExclusiveWriteSynchronizer lock;
    auto startReader = [&lock](std::atomic<bool>& in) {
        return std::thread([&lock, &in] {
            lock.BeginRead();
            in = true;
            lock.EndRead();
        });
    };
    auto waitUntil = [](const std::atomic<bool>& in, Clock::duration limit) {
        const auto end = Clock::now() + limit;
        while (!in && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return in.load();
    };
    // The positive control: a reader started while another reads gets in;
    // how long that took bounds the wait of the blocked reader below.
    lock.BeginRead();
    std::atomic<bool> sharing{false};
    const auto started = Clock::now();
    std::thread sharer = startReader(sharing);
    EXPECT_TRUE(waitUntil(sharing, std::chrono::seconds(10)));
    const auto entered = Clock::now() - started;
    lock.EndRead();
    sharer.join();

    lock.BeginWrite();
    lock.BeginWrite();
    lock.BeginRead();
    lock.EndRead();
    lock.EndWrite();

    std::atomic<bool> readerIn{false};
    std::thread reader = startReader(readerIn);
    EXPECT_FALSE(waitUntil(readerIn, std::max<Clock::duration>(10 * entered, std::chrono::milliseconds(50))));
    lock.EndWrite();
    reader.join();
    EXPECT_TRUE(readerIn);

    lock.BeginRead();
    lock.BeginRead();  // readers share
    lock.EndRead();
    lock.EndRead();
}

} // namespace
} // namespace orlent
