#include "RawHttpServer.h"
#include "ScriptedIOHandler.h"

#include "net/IdHTTP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orlent {
namespace {

using test::RawHttpServer;
using test::ServerPeer;
using Clock = std::chrono::steady_clock;

// A server that answers gets all the time a loaded machine may need; only
// the tests that wait for a timeout use the short limit.
constexpr int kShortTimeoutMs = 500;
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kReportTimeoutMs = 5000;

using test::ElapsedMs;
using test::Ok;

// What one Get gave: the body, or the class and message of what it raised.
struct Outcome {
    std::string body{};
    std::string errorClass{};
    std::string message{};
    std::string errorBody{};
    int replyCode = 0;
};

Outcome RunGet(TIdHTTP& http, const std::string& url)
{
    Outcome out;
    try {
        out.body = http.Get(url);
    } catch (const EIdHTTPProtocolException& e) {
        out = {{}, e.ClassName(), e.what(), e.ErrorMessage(), e.ReplyErrorCode()};
    } catch (const Exception& e) {
        out = {{}, e.ClassName(), e.what()};
    }
    return out;
}

Outcome GetOnce(const std::string& reply, int readTimeout = kShortTimeoutMs)
{
    RawHttpServer server(RawHttpServer::Replies({reply}, false));
    TIdHTTP http;
    http.ReadTimeout = readTimeout;
    return RunGet(http, server.Url("/"));
}

TEST(IdHTTPTest, ReportRequestIsExactOnTheWire)
{
    RawHttpServer server(RawHttpServer::Replies({Ok("fine")}));
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    const std::string path = "/accesslog.php?a=-2&m=00000000&p=pxq&t=100&v=2.1";
    EXPECT_EQ(http.Get(server.Url(path)), "fine");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET " + path + " HTTP/1.1\r\n"
                                    "Content-Type: text/html\r\n"
                                    "Host: " + server.HostHeader() + "\r\n"
                                    "Accept: text/html, */*\r\n"
                                    "User-Agent: Mozilla/3.0 (compatible; Orlent)\r\n"
                                    "\r\n");
}

TEST(IdHTTPTest, RequestTargetsAndHostValues)
{
    RawHttpServer server(RawHttpServer::Replies({Ok("")}));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        std::string url, requestLine;
    } cases[] = {
        {base, "GET / HTTP/1.1"},
        {base + "?x=1", "GET /?x=1 HTTP/1.1"}, // the query never becomes part of the host
        {base + "/a/b/doc.php?q=a%20b&r=%E4", "GET /a/b/doc.php?q=a%20b&r=%E4 HTTP/1.1"},
        {base + "/page#frag", "GET /page HTTP/1.1"},
    };
    for (const Case& c : cases) {
        TIdHTTP http;
        http.ReadTimeout = kAnswerTimeoutMs;
        EXPECT_NO_THROW(http.Get(c.url)) << c.url;
        const std::string request = server.Requests().back();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), c.requestLine) << c.url;
        EXPECT_NE(request.find("\r\nHost: " + server.HostHeader() + "\r\n"), std::string::npos) << c.url;
    }
}

TEST(IdHTTPTest, Version10AsksForKeepAlive)
{
    RawHttpServer server(RawHttpServer::Replies({Ok("x")}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.ProtocolVersion = pv1_0;
    http.Get(server.Url("/"));
    const std::string request = server.Requests().at(0);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET / HTTP/1.0");
    EXPECT_NE(request.find("\r\nConnection: keep-alive\r\n"), std::string::npos);
}

TEST(IdHTTPTest, RefusedURLsSendNothing)
{
    RawHttpServer server(RawHttpServer::Replies({Ok("")}));
    struct Case {
        std::string url, errorClass;
    } cases[] = {
        {server.Url("/a\r\nX-Injected: 1"), "EIdURIException"},
        {server.Url("/a\nb"), "EIdURIException"},
        {server.Url("/a\tb"), "EIdURIException"},
        {"ftp://127.0.0.1/file", "EIdUnknownProtocol"},
        {"https://127.0.0.1/secure", "EIdIOHandlerPropInvalid"},
        {"http://127.0.0.1:8x/", "EConvertError"},
        {"http://127.0.0.1:70000/", "EIdURIException"},
        {"http://127.0.0.1:0/", "EIdURIException"},
        {"http://[::1]:80/", "EIdURIException"},
    };
    for (const Case& c : cases) {
        TIdHTTP http;
        http.ReadTimeout = kShortTimeoutMs;
        EXPECT_EQ(RunGet(http, c.url).errorClass, c.errorClass) << c.url;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(IdHTTPTest, MethodsThatNeedVersion11AreRefusedUnder10)
{
    TIdHTTP http;
    http.ProtocolVersion = pv1_0;
    try {
        http.Options("http://127.0.0.1:1/");
        FAIL() << "no exception";
    } catch (const EIdException& e) {
        EXPECT_STREQ(e.what(), "This request method is supported in HTTP 1.1");
    }
}

// Responses and what Get makes of them.
TEST(IdHTTPTest, BodyFramingsAndStatuses)
{
    const std::string chunk1a(0x1a, 'c');
    struct Case {
        const char* name;
        std::string reply;
        std::string body{}, errorClass{}, message{}, errorBody{};
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", "hello"},
        {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\n" + chunk1a + "\r\n5\r\nabcde\r\n0\r\n\r\n",
         chunk1a + "abcde"},
        {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;name=v\r\n" + chunk1a +
                                "\r\n5 ; x\r\nabcde\r\n0\r\n\r\n",
         chunk1a + "abcde"},
        {"until close", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it", "all of it"},
        {"100 then 200", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"folded header", "HTTP/1.1 200 OK\r\nX-Long: a\r\n b\r\nContent-Length: 1\r\n\r\n1", "1"},
        {"302", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 3\r\n\r\nmov", "",
         "EIdHTTPProtocolException", "HTTP/1.1 302 Found", "mov"},
        {"200 with Location", "HTTP/1.1 200 OK\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", "",
         "EIdHTTPProtocolException", "HTTP/1.1 200 OK"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here.", "", "EIdHTTPProtocolException",
         "HTTP/1.1 404 Not Found", "not here."},
        {"404 cut short", "HTTP/1.1 404 Not Found\r\nContent-Length: 90\r\n\r\nnot", "", "EIdHTTPProtocolException",
         "HTTP/1.1 404 Not Found", "not"},
        {"401 without handler", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 0\r\n\r\n",
         "", "EIdHTTPProtocolException", "HTTP/1.1 401 Unauthorized"},
        {"other 1xx", "HTTP/1.1 101 Switching\r\n\r\n", "", "EIdHTTPProtocolException", "HTTP/1.1 101 Switching"},
        {"garbage status", "hello\r\n\r\n", "", "EIdHTTPProtocolException", "Not an HTTP response (no status line)"},
        {"header line first", "Content-Length: 2\r\n\r\nok", "", "EIdHTTPProtocolException",
         "Not an HTTP response (no status line)"},
        {"two equal lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok", "ok"},
        {"two differing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nok", "",
         "EIdHTTPResponseError", "Conflicting Content-Length values"},
        {"differing lengths in one list", "HTTP/1.1 200 OK\r\nContent-Length: 2, 5\r\n\r\nok", "",
         "EIdHTTPResponseError", "Conflicting Content-Length values"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", "", "EIdHTTPResponseError",
         "Invalid Content-Length"},
        {"length beyond 63 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nsome", "",
         "EIdHTTPResponseError", "Invalid Content-Length"},
        {"closed without answer", "", "", "EIdConnClosedGracefully", "Connection Closed Gracefully."},
        {"closed in header block", "HTTP/1.1 200 OK\r\nServer: x\r\n", "", "EIdException", "Undefined situation"},
        {"closed before first header", "HTTP/1.1 200 OK\r\n", "", "EIdConnClosedGracefully",
         "Connection Closed Gracefully."},
        {"length beyond what came", "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nonly this", "",
         "EIdConnClosedGracefully", "Connection Closed Gracefully."},
        {"length beyond 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 9000000000\r\n\r\nonly this", "",
         "EIdConnClosedGracefully", "Connection Closed Gracefully."},
        {"chunk beyond what came", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffff\r\nabc", "",
         "EIdConnClosedGracefully", "Connection Closed Gracefully."},
        {"chunk size too large", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\nabc",
         "", "EIdHTTPResponseError", "Invalid chunk size"},
        {"chunk size not a number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc", "",
         "EIdHTTPResponseError", "Invalid chunk size"},
        {"chunk size with many leading zeros",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000000000000000001a\r\n" + chunk1a +
             "\r\n00000000000000000000\r\n\r\n",
         chunk1a},
        {"chunked in another case", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc"},
        // Only chunked alone frames a body: any other coding would hand out
        // bytes still coded.
        {"chunked after another coding",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: x-pack, CHUNKED\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "",
         "EIdHTTPResponseError", "Unsupported Transfer-Encoding: x-pack, CHUNKED"},
        {"gzip coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n\x1f\x8b", "", "EIdHTTPResponseError",
         "Unsupported Transfer-Encoding: gzip"},
        {"chunked twice", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "", "EIdHTTPResponseError", "Unsupported Transfer-Encoding: chunked, chunked"},
        {"identity and chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         "ok"},
        {"chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", "", "EIdHTTPResponseError",
         "Chunk not followed by CR LF"},
        {"blanks inside a length", "HTTP/1.1 200 OK\r\nContent-Length: 3 0\r\n\r\nabc", "", "EIdHTTPResponseError",
         "Invalid Content-Length"},
        {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: +3\r\n\r\nabc", "", "EIdHTTPResponseError",
         "Invalid Content-Length"},
        {"length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nabc", "", "EIdHTTPResponseError",
         "Invalid Content-Length"},
        {"102 and 103 before 200",
         "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n"
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         "ok"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 8\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc"},
        {"bad cookies", "HTTP/1.1 200 OK\r\nSet-Cookie2: a=1; Port=\"abc\"; Version=1\r\nSet-Cookie: ===\r\n"
                        "Content-Length: 2\r\n\r\nok",
         "ok"},
    };
    for (const Case& c : cases) {
        const Outcome out = GetOnce(c.reply);
        EXPECT_EQ(out.errorClass, c.errorClass) << c.name << ": " << out.message;
        EXPECT_EQ(out.body, c.body) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
        EXPECT_EQ(out.errorBody, c.errorBody) << c.name;
    }
}

// The same framings in memory, with every byte in a receive of its own:
// no line, chunk size or body may depend on where the receives are cut.
TEST(IdHTTPTest, ReceiveBoundariesDoNotMatter)
{
    struct Case {
        std::string reply, body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         "abcde"},
        {"HTTP/1.0 200 OK\r\n\r\nuntil\r\nclose", "until\r\nclose"},
    };
    for (const Case& c : cases) {
        test::ScriptedIOHandler handler;
        for (char byte : c.reply)
            handler.chunks.emplace_back(1, byte);
        TIdHTTP http;
        http.SetIOHandler(&handler);
        http.ReadTimeout = kShortTimeoutMs;
        EXPECT_EQ(http.Get("http://memory.invalid/doc?x=1"), c.body) << c.reply;
        ASSERT_FALSE(handler.sent.empty());
        EXPECT_EQ(handler.sent[0].substr(0, handler.sent[0].find("\r\n")), "GET /doc?x=1 HTTP/1.1");
        EXPECT_EQ(handler.sent.size(), 1u) << "the request leaves in one write";
        http.SetIOHandler(nullptr);
    }
}

// A chunked body ends at the empty line after its trailer, however the
// receives cut the trailer: what is left unread would be taken for the next
// response on the connection, or would cost a new connection for every
// request.
TEST(IdHTTPTest, ChunkTrailersAreReadToTheEmptyLine)
{
    // The second answer comes only once the second request is out, as from
    // a real server.
    struct CountingHandler : test::ScriptedIOHandler {
        int connects = 0;
        std::string second;
        void ConnectClient(const std::string& host, int port, const TIdBoundSettings& bound, int timeout) override
        {
            ++connects;
            ScriptedIOHandler::ConnectClient(host, port, bound, timeout);
        }
        int Send(const void* buffer, int length) override
        {
            if (!sent.empty())
                chunks.push_back(second);
            return ScriptedIOHandler::Send(buffer, length);
        }
    };
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> first; // the chunked answer, one string per receive
    };
    const Case cases[] = {
        {"no trailer", {head + "\r\n"}},
        {"trailer in one piece", {head + "X-Trailer: 1\r\n\r\n"}},
        {"empty line a moment later", {head + "X-Trailer: 1\r\n", "\r\n"}},
        {"two trailer lines, bare LF", {head + "A: 1\nB: 2\n", "\n"}},
        {"trailer cut mid-line", {head + "X-Tra", "iler: 1\r", "\n\r", "\n"}},
    };
    for (const Case& c : cases) {
        CountingHandler handler;
        handler.closeAtEnd = false;
        for (const std::string& piece : c.first)
            handler.chunks.push_back(piece);
        handler.second = Ok("two");
        TIdHTTP http;
        http.SetIOHandler(&handler);
        http.ReadTimeout = kShortTimeoutMs;
        EXPECT_EQ(http.Get("http://memory.invalid/1"), "abc") << c.what;
        EXPECT_EQ(http.Get("http://memory.invalid/2"), "two") << c.what;
        EXPECT_EQ(handler.connects, 1) << c.what << ": the connection is kept";
        http.SetIOHandler(nullptr);
    }

    // Trailer lines share one budget; a trailer that never ends is cut off.
    TIdHTTP http;
    http.ReadTimeout = kShortTimeoutMs;
    http.MaxHeaderBlockSize = 64;
    test::ScriptedIOHandler endless;
    endless.chunks.push_back(head);
    for (int i = 0; i < 10; ++i)
        endless.chunks.push_back("X-Trailer: " + std::to_string(i) + "\r\n");
    http.SetIOHandler(&endless);
    try {
        http.Get("http://memory.invalid/");
        ADD_FAILURE() << "an endless trailer passed";
    } catch (const EIdHTTPResponseError& e) {
        EXPECT_STREQ(e.what(), RSHTTPHeaderBlockTooLarge);
    }
    http.SetIOHandler(nullptr);
    EXPECT_EQ(GetOnce(head + "X-Trailer: 1\r\n", kAnswerTimeoutMs).errorClass, "EIdConnClosedGracefully")
        << "a trailer the peer never ends";
}

TEST(IdHTTPTest, ProtocolExceptionCarriesTheStatusCode)
{
    EXPECT_EQ(GetOnce("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n").replyCode, 404);
    EXPECT_EQ(GetOnce("nonsense\r\n\r\n").replyCode, -1);
}

// Hostile peers end with an exception within the time-outs, whatever they announce.
TEST(IdHTTPTest, HostilePeersAreCutOff)
{
    const std::string endlessLine(1 << 20, 'A');
    std::string endlessHeaders = "HTTP/1.1 200 OK\r\n";
    while (endlessHeaders.size() < (1u << 20))
        endlessHeaders += "X-Filler: 0123456789012345678901234567890123456789\r\n";
    std::string endlessContinue;
    while (endlessContinue.size() < (1u << 20))
        endlessContinue += "HTTP/1.1 100 Continue\r\n\r\n";
    struct Case {
        const char* name;
        RawHttpServer::Answer answer;
        std::string errorClass;
    } cases[] = {
        {"endless status line", RawHttpServer::Replies({endlessLine}, false), "EIdReadLnMaxLineLengthExceeded"},
        {"endless header block", RawHttpServer::Replies({endlessHeaders}, false), "EIdHTTPResponseError"},
        {"endless chunk-size line",
         RawHttpServer::Replies({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + endlessLine}, false),
         "EIdReadLnMaxLineLengthExceeded"},
        // Interim answers share the final one's time limit and byte budget.
        {"100 Continue for ever",
         [](ServerPeer& peer, int, const std::string&) {
             for (int i = 0; i < 40 && peer.Send("HTTP/1.1 100 Continue\r\n\r\n"); ++i)
                 peer.Pause(300);
             return false;
         },
         "EIdReadTimeout"},
        {"flood of 100 Continue", RawHttpServer::Replies({endlessContinue}, false), "EIdHTTPResponseError"},
        {"trickling status line",
         [](ServerPeer& peer, int, const std::string&) {
             for (int i = 0; i < 40; ++i) {
                 peer.Send("H");
                 peer.Pause(50);
             }
             return false;
         },
         "EIdReadTimeout"},
        {"silent after headers",
         [](ServerPeer& peer, int, const std::string&) {
             peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nabc");
             peer.StaySilent(3000);
             return false;
         },
         "EIdReadTimeout"},
    };
    for (const Case& c : cases) {
        RawHttpServer server(c.answer);
        TIdHTTP http;
        http.ReadTimeout = kShortTimeoutMs;
        // Each server closes after its silence, which would end the read
        // differently: the class alone shows that the time-out ended it.
        EXPECT_EQ(RunGet(http, server.Url("/")).errorClass, c.errorClass) << c.name;
    }
}

// The line limit of every line read holds for status, header and chunk-size
// lines: the CR of a CR LF counts, and an unended line fails as soon as it
// is longer than the limit.
TEST(IdHTTPTest, ResponseLinesLongerThanMaxLineLengthFail)
{
    const auto line = [](const std::string& start, size_t length) {
        return start + std::string(length - start.size(), 'p');
    };
    const size_t max = IdMaxLineLengthDefault;
    struct Case {
        const char* name;
        std::string reply, errorClass;
    } cases[] = {
        {"header line at the limit, LF", "HTTP/1.1 200 OK\r\n" + line("X-Pad: ", max) + "\nContent-Length: 2\r\n\r\nok", ""},
        {"header line at the limit, CR LF", "HTTP/1.1 200 OK\r\n" + line("X-Pad: ", max) + "\r\nContent-Length: 2\r\n\r\nok",
         "EIdReadLnMaxLineLengthExceeded"},
        {"status line at the limit, LF", line("HTTP/1.1 200 ", max) + "\nContent-Length: 2\r\n\r\nok", ""},
        {"status line beyond the limit, unended", line("HTTP/1.1 200 ", max + 1), "EIdReadLnMaxLineLengthExceeded"},
        {"chunk-size line at the limit, CR LF",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(max - 1, '0') + "2\r\nok\r\n0\r\n\r\n",
         "EIdReadLnMaxLineLengthExceeded"},
    };
    for (const Case& c : cases) {
        test::ScriptedIOHandler handler;
        handler.chunks.push_back(c.reply);
        TIdHTTP http;
        http.SetIOHandler(&handler);
        const Outcome out = RunGet(http, "http://memory.invalid/");
        EXPECT_EQ(out.errorClass, c.errorClass) << c.name;
        EXPECT_EQ(out.message, c.errorClass.empty() ? "" : "Max line length exceeded.") << c.name;
        EXPECT_EQ(out.body, c.errorClass.empty() ? "ok" : "") << c.name;
        http.SetIOHandler(nullptr);
    }
}

// A request that fails after it went out leaves the rest of its answer on
// the way: the next request must not read it as its own.
TEST(IdHTTPTest, FailedRequestClosesItsConnection)
{
    struct Case {
        const char* name;
        std::function<void(ServerPeer&)> firstAnswer;
        std::string errorClass;
    } cases[] = {
        {"answer after the read time-out",
         [](ServerPeer& peer) {
             peer.Pause(1200);
             peer.Send(Ok("first"));
         },
         "EIdReadTimeout"},
        {"body cut short by the read time-out",
         [](ServerPeer& peer) {
             peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello");
             peer.Pause(1200);
             peer.Send("world");
         },
         "EIdReadTimeout"},
        {"framing error",
         [](ServerPeer& peer) {
             peer.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
             peer.Pause(300);
             peer.Send("3\r\nabc\r\n0\r\n\r\n");
         },
         "EIdHTTPResponseError"},
    };
    for (const Case& c : cases) {
        RawHttpServer server([&c](ServerPeer& peer, int index, const std::string&) {
            if (index == 0)
                c.firstAnswer(peer);
            else
                peer.Send(Ok("second"));
            return true;
        });
        TIdHTTP http;
        http.ReadTimeout = kShortTimeoutMs;
        EXPECT_EQ(RunGet(http, server.Url("/1")).errorClass, c.errorClass) << c.name;
        EXPECT_FALSE(http.Connected()) << c.name;
        // The server takes the next connection once it is done with the first.
        http.ReadTimeout = kReportTimeoutMs;
        EXPECT_EQ(RunGet(http, server.Url("/2")).body, "second") << c.name;
        EXPECT_EQ(server.Connections(), 2) << c.name;
    }
}

// Bodies that never end: an error body keeps its first MaxErrorBodySize
// bytes, a passed-over body is dropped, a wanted body stops at MaxBodySize;
// each stops the reading, so the server cannot send on for long.
TEST(IdHTTPTest, EndlessBodiesAreCutOff)
{
    constexpr std::int64_t kMaxBody = 100000;
    struct Case {
        const char* name;
        std::string head;
        bool follow;
        std::string errorClass;
        std::int64_t kept;
        std::string body{};
    } cases[] = {
        {"404", "HTTP/1.1 404 Not Found\r\n\r\n", false, "EIdHTTPProtocolException", TIdHTTP::MaxErrorBodySize},
        {"200 beyond MaxBodySize", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n", false,
         "EIdHTTPBodyTooLarge", kMaxBody},
        {"200 chunk beyond MaxBodySize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3b9aca00\r\n", false,
         "EIdHTTPBodyTooLarge", kMaxBody},
        {"followed redirect", "HTTP/1.1 302 Found\r\nLocation: /there\r\n\r\n", true, "", 5, "moved"},
    };
    for (const Case& c : cases) {
        std::atomic<std::int64_t> sent{0};
        RawHttpServer server([&](ServerPeer& peer, int index, const std::string&) {
            if (index > 0)
                return peer.Send(Ok("moved"));
            sent = test::SendEndlessBody(peer, c.head);
            return false;
        });
        TIdHTTP http;
        http.ReadTimeout = kShortTimeoutMs;
        http.HandleRedirects = c.follow;
        http.MaxBodySize = kMaxBody;
        TIdStringStream stream;
        std::string errorClass, errorBody;
        try {
            http.Get(server.Url("/"), stream);
        } catch (const EIdHTTPProtocolException& e) {
            errorClass = e.ClassName();
            errorBody = e.ErrorMessage();
        } catch (const Exception& e) {
            errorClass = e.ClassName();
        }
        EXPECT_EQ(errorClass, c.errorClass) << c.name;
        EXPECT_EQ(static_cast<std::int64_t>(errorBody.size() + stream.DataString().size()), c.kept) << c.name;
        EXPECT_EQ(stream.DataString().substr(0, c.body.size()), c.body) << c.name;
        EXPECT_LT(sent.load(), test::kEndlessBodyBytes) << c.name;
    }
}

TEST(IdHTTPTest, TricklingBodyEndsAtTheBodyTimeout)
{
    RawHttpServer server([](ServerPeer& peer, int, const std::string&) {
        peer.Send("HTTP/1.1 200 OK\r\n\r\n");
        for (int i = 0; i < 40; ++i) {
            peer.Send("x");
            peer.Pause(50);
        }
        return false;
    });
    TIdHTTP http;
    http.ReadTimeout = kShortTimeoutMs;
    http.BodyTimeout = 600;
    // Without the body time-out the trickle would end in a complete body.
    EXPECT_EQ(RunGet(http, server.Url("/")).errorClass, "EIdReadTimeout");
}

TEST(IdHTTPTest, SilentServerFailsWithReadTimeoutAfterFiveSeconds)
{
    RawHttpServer server([](ServerPeer& peer, int, const std::string&) {
        peer.StaySilent(8000);
        return false;
    });
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    const auto start = Clock::now();
    const Outcome out = RunGet(http, server.Url("/"));
    EXPECT_EQ(out.errorClass, "EIdReadTimeout");
    EXPECT_EQ(out.message, "Read Timeout");
    EXPECT_GE(ElapsedMs(start), 4500);
}

TEST(IdHTTPTest, RefusedPortFailsAtOnce)
{
    int port;
    {
        RawHttpServer closed(RawHttpServer::Replies({""}, false));
        port = closed.Port();
    }
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    const Outcome out = RunGet(http, "http://127.0.0.1:" + std::to_string(port) + "/");
    // Ended by the refusal itself, not by waiting out a time-out.
    EXPECT_NE(out.message.find("Connection refused"), std::string::npos) << out.errorClass << ": " << out.message;
}

TEST(IdHTTPTest, FollowsRedirectsWhenAskedAndStopsAtTheMaximum)
{
    RawHttpServer server([](ServerPeer& peer, int, const std::string& request) {
        if (request.rfind("GET /final", 0) == 0)
            peer.Send(Ok("arrived"));
        else if (request.rfind("GET /dir/start", 0) == 0)
            peer.Send("HTTP/1.1 302 Found\r\nLocation: next\r\nContent-Length: 4\r\n\r\nskip");
        else if (request.rfind("GET /dir/next", 0) == 0)
            peer.Send("HTTP/1.1 301 Moved\r\nLocation: /final\r\nContent-Length: 0\r\n\r\n");
        else
            peer.Send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
        return true;
    });
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.HandleRedirects = true;
    std::vector<std::string> seen;
    http.OnRedirect = [&](TIdCustomHTTP&, std::string& dest, int&, bool&, TIdHTTPMethod&) { seen.push_back(dest); };
    EXPECT_EQ(http.Get(server.Url("/dir/start")), "arrived");
    EXPECT_EQ(seen, (std::vector<std::string>{"next", "/final"}));
    EXPECT_EQ(server.Connections(), 1); // kept alive across the redirects

    // A loop ends with an error that names the count, never as an empty success.
    const size_t before = server.Requests().size();
    const Outcome loop = RunGet(http, server.Url("/loop"));
    EXPECT_EQ(loop.errorClass, "EIdHTTPTooManyRedirects");
    EXPECT_EQ(loop.message, "Too many redirects (15)");
    EXPECT_EQ(loop.replyCode, 302);
    EXPECT_EQ(server.Requests().size() - before, 15u);
    EXPECT_EQ(http.Response().Location, "/loop");
}

// Only http targets are followed: another scheme would have an HTTP request
// sent to another protocol's server, and "javascript:" or "file:" read as a
// path here. Blanks are percent-encoded; control bytes stay refused.
// A redirect's body keeps its connection only when it is small and quick; a
// large or slow one is left behind with its connection, and the next request
// of the chain opens a new one at once.
TEST(IdHTTPTest, LargeOrSlowRedirectBodiesAreNotDrained)
{
    static constexpr int kDrips = 150;
    struct Case {
        const char* name;
        std::function<void(ServerPeer&)> redirect;
        int connections;
    } cases[] = {
        {"small and quick",
         [](ServerPeer& peer) { peer.Send("HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 4\r\n\r\nskip"); },
         1},
        {"announced large",
         [](ServerPeer& peer) {
             test::SendEndlessBody(peer, "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 1000000000\r\n\r\n");
         },
         2},
        {"until close",
         [](ServerPeer& peer) { test::SendEndlessBody(peer, "HTTP/1.1 302 Found\r\nLocation: /final\r\n\r\n"); }, 2},
        // Dripping for longer than any drain waits: the client leaves before
        // the body's end.
        {"dripping chunks",
         [](ServerPeer& peer) {
             peer.Send("HTTP/1.1 302 Found\r\nLocation: /final\r\nTransfer-Encoding: chunked\r\n\r\n");
             int i = 0;
             while (i < kDrips && peer.Send("1\r\nx\r\n")) {
                 peer.Pause(100);
                 ++i;
             }
             EXPECT_LT(i, kDrips) << "the client waited for the whole body";
             if (i == kDrips)
                 peer.Send("0\r\n\r\n");
         },
         2},
    };
    for (const Case& c : cases) {
        RawHttpServer server([&](ServerPeer& peer, int, const std::string& request) {
            if (request.rfind("GET /final", 0) == 0) {
                peer.Send(Ok("arrived"));
                return true;
            }
            c.redirect(peer);
            return c.connections == 1;
        });
        TIdHTTP http;
        http.ReadTimeout = kReportTimeoutMs;
        http.BodyTimeout = 60000;
        http.HandleRedirects = true;
        EXPECT_EQ(RunGet(http, server.Url("/start")).body, "arrived") << c.name;
        EXPECT_EQ(server.Connections(), c.connections) << c.name;
    }
}

// RequestTimeout bounds a call as a whole: a chain of redirects each of which
// answers well within the read time-out still ends, with its own error.
TEST(IdHTTPTest, RequestTimeoutBoundsARedirectChain)
{
    RawHttpServer server([](ServerPeer& peer, int index, const std::string&) {
        peer.Pause(150);
        peer.Send("HTTP/1.1 302 Found\r\nLocation: /hop" + std::to_string(index) + "\r\nContent-Length: 0\r\n\r\n");
        return true;
    });
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    http.HandleRedirects = true;
    http.RedirectMaximum = 1000;
    http.RequestTimeout = 1000;
    const Outcome out = RunGet(http, server.Url("/start"));
    EXPECT_EQ(out.errorClass, "EIdRequestTimeout");
    EXPECT_EQ(out.message, "Request time limit reached");
    EXPECT_LT(server.Requests().size(), 1000u);
    EXPECT_FALSE(http.Connected());
}

// An error whose body drips ends with the error's status, not a time-out.
TEST(IdHTTPTest, DrippingErrorBodyStillReportsTheStatus)
{
    RawHttpServer server([](ServerPeer& peer, int, const std::string&) {
        peer.Send("HTTP/1.1 503 Busy\r\nContent-Length: 1000\r\n\r\n");
        for (int i = 0; i < 100 && peer.Send("x"); ++i)
            peer.Pause(100);
        return false;
    });
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    http.BodyTimeout = 1000;
    const Outcome out = RunGet(http, server.Url("/"));
    EXPECT_EQ(out.errorClass, "EIdHTTPProtocolException");
    EXPECT_EQ(out.replyCode, 503);
    EXPECT_EQ(out.message, "HTTP/1.1 503 Busy");
    EXPECT_EQ(out.errorBody.find_first_not_of('x'), std::string::npos);
}

TEST(IdHTTPTest, RedirectTargetsOfOtherSchemesFailAndBlanksAreEncoded)
{
    struct Case {
        std::string location, errorClass, message, followedLine;
    } cases[] = {
        {"gopher://127.0.0.1:1/x", "EIdUnknownProtocol", "Redirect to an unsupported protocol: gopher"},
        {"FTP://127.0.0.1:21/x", "EIdUnknownProtocol", "Redirect to an unsupported protocol: FTP"},
        {"javascript:alert(1)", "EIdUnknownProtocol", "Redirect to an unsupported protocol: javascript"},
        {"file:///etc/passwd", "EIdUnknownProtocol", "Redirect to an unsupported protocol: file"},
        {"http:relative", "EIdUnknownProtocol", "Redirect to an unsupported protocol: http"},
        {"https://127.0.0.1/secure", "EIdIOHandlerPropInvalid", "IOHandler value is not valid"},
        {"/a\x01" "b", "EIdURIException", "URL contains a control character"},
        {"/a b/ok?x=1 2", "", "", "GET /a%20b/ok?x=1%202 HTTP/1.1"},
        {"sub/odd:name", "", "", "GET /sub/odd:name HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        RawHttpServer server([&](ServerPeer& peer, int index, const std::string&) {
            return peer.Send(index == 0 ? "HTTP/1.1 302 Found\r\nLocation: " + c.location + "\r\nContent-Length: 0\r\n\r\n"
                                        : Ok("there"));
        });
        TIdHTTP http;
        http.ReadTimeout = kShortTimeoutMs;
        http.HandleRedirects = true;
        const Outcome out = RunGet(http, server.Url("/start"));
        EXPECT_EQ(out.errorClass, c.errorClass);
        EXPECT_EQ(out.message, c.message);
        if (c.followedLine.empty()) {
            EXPECT_EQ(server.Requests().size(), 1u);
        } else {
            EXPECT_EQ(out.body, "there");
            ASSERT_EQ(server.Requests().size(), 2u);
            EXPECT_EQ(server.Requests()[1].substr(0, server.Requests()[1].find("\r\n")), c.followedLine);
        }
    }
}

TEST(IdHTTPTest, RedirectRefusedByTheEventFails)
{
    RawHttpServer server(RawHttpServer::Replies({"HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.HandleRedirects = true;
    http.OnRedirect = [](TIdCustomHTTP&, std::string&, int&, bool& handled, TIdHTTPMethod&) { handled = false; };
    EXPECT_EQ(RunGet(http, server.Url("/a")).message, "HTTP/1.1 302 Found");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(IdHTTPTest, KeepAliveReusesTheConnectionAndCloseEndsIt)
{
    RawHttpServer keep(RawHttpServer::Replies({Ok("one"), Ok("two")}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    EXPECT_EQ(http.Get(keep.Url("/1")), "one");
    EXPECT_TRUE(http.Connected());
    EXPECT_EQ(http.Get(keep.Url("/2")), "two");
    EXPECT_EQ(keep.Connections(), 1);

    RawHttpServer closing(RawHttpServer::Replies({Ok("a", "Connection: CLOSE\r\n"), Ok("b", "connection: close\r\n")}));
    EXPECT_EQ(http.Get(closing.Url("/1")), "a"); // another host:port: a new connection
    EXPECT_FALSE(http.Connected());
    EXPECT_EQ(http.Get(closing.Url("/2")), "b");
    EXPECT_EQ(closing.Connections(), 2);
}

TEST(IdHTTPTest, KeptConnectionClosedByTheServerIsReplaced)
{
    // The server closes after each answer without saying so, a moment after
    // the client has already sent its next request on the same connection.
    RawHttpServer server([](ServerPeer& peer, int index, const std::string&) {
        peer.Send(Ok("answer " + std::to_string(index)));
        if (index == 0)
            peer.ReceiveUntil("\r\n\r\n"); // the next request is here
        return false;
    });
    TIdHTTP http;
    http.ReadTimeout = kReportTimeoutMs;
    EXPECT_EQ(http.Get(server.Url("/1")), "answer 0");
    EXPECT_EQ(http.Get(server.Url("/2")), "answer 1");
    EXPECT_EQ(server.Connections(), 2);
}

TEST(IdHTTPTest, ConnectionOutOfStepIsNotReused)
{
    // The peer sends more than it announced: the rest cannot start the next response.
    RawHttpServer server(RawHttpServer::Replies({Ok("one") + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale", Ok("two")}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    EXPECT_EQ(http.Get(server.Url("/1")), "one");
    EXPECT_EQ(http.Get(server.Url("/2")), "two");
    EXPECT_EQ(server.Connections(), 2);
}

// What a client sends for "/login" and then "/next" to one server: the
// second request shows what the first answer left in the cookie store.
std::vector<std::string> LoginThenNext(RawHttpServer& server)
{
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.Get(server.Url("/login"));
    http.Get(server.Url("/next"));
    return server.Requests();
}

TEST(IdHTTPTest, CookiesComeBackOnTheNextRequest)
{
    RawHttpServer server(RawHttpServer::Replies({Ok("", "Set-Cookie: session=abc; path=/\r\n"), Ok("")}));
    const auto requests = LoginThenNext(server);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nCookie: session=abc\r\n"), std::string::npos) << requests[1];
}

// A cookie never carries a line break into a request: one whose value holds
// a lone CR is dropped, and many cookies go out on one Cookie line.
TEST(IdHTTPTest, CookiesNeverBreakTheRequestLines)
{
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "Set-Cookie: name" + std::to_string(i) + "=" + std::string(40, 'v') + "; path=/\r\n";
    RawHttpServer server(RawHttpServer::Replies(
        {Ok("", "Set-Cookie: evil=1\rX-Injected: yes; path=/\r\nSet-Cookie: good=2; path=/\r\n" + many), Ok("")}));
    const auto requests = LoginThenNext(server);
    ASSERT_EQ(requests.size(), 2u);
    const std::string& next = requests[1];
    EXPECT_EQ(next.find("evil"), std::string::npos);
    EXPECT_EQ(next.find("X-Injected"), std::string::npos);
    const size_t cookie = next.find("\r\nCookie: ");
    ASSERT_NE(cookie, std::string::npos);
    const size_t lineEnd = next.find("\r\n", cookie + 2);
    const std::string line = next.substr(cookie + 2, lineEnd - cookie - 2);
    EXPECT_NE(line.find("good=2"), std::string::npos);
    EXPECT_NE(line.find("name39="), std::string::npos) << "all cookies on the one line";
    EXPECT_NE(next.compare(lineEnd + 2, 1, " "), 0) << "no continuation line";
}

TEST(IdHTTPTest, BasicAuthenticationRetriesWithCredentials)
{
    const std::string challenge =
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 4\r\n\r\ndeny";
    RawHttpServer server(RawHttpServer::Replies({challenge, Ok("secret")}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.HTTPOptions |= hoInProcessAuth;
    int asked = 0;
    http.OnAuthorization = [&](TIdCustomHTTP&, TIdAuthentication& auth, bool& handled) {
        ++asked;
        auth.SetUsername("user");
        auth.SetPassword("pass");
        handled = true;
    };
    EXPECT_EQ(http.Get(server.Url("/private")), "secret");
    EXPECT_EQ(asked, 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET /private HTTP/1.1");
    EXPECT_NE(requests[1].find("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos) << requests[1];
}

TEST(IdHTTPTest, AuthenticationGivesUpAfterAuthRetries)
{
    const std::string challenge =
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 0\r\n\r\n";
    RawHttpServer server(RawHttpServer::Replies({challenge}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.HTTPOptions |= hoInProcessAuth;
    http.OnAuthorization = [](TIdCustomHTTP&, TIdAuthentication& auth, bool& handled) {
        auth.SetUsername("wrong");
        handled = true;
    };
    EXPECT_EQ(RunGet(http, server.Url("/")).replyCode, 401);
    EXPECT_EQ(server.Requests().size(), 4u); // the first request and AuthRetries (3) more
}

TEST(IdHTTPTest, ChallengesOnClosedConnectionsStillCountTowardsAuthRetries)
{
    // Each challenge ends with the server's close inside the header block.
    RawHttpServer server(RawHttpServer::Replies(
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"}, false));
    TIdHTTP http;
    http.ReadTimeout = kShortTimeoutMs;
    http.OnAuthorization = [](TIdCustomHTTP&, TIdAuthentication& auth, bool& handled) {
        auth.SetUsername("wrong");
        handled = true;
    };
    EXPECT_EQ(RunGet(http, server.Url("/")).replyCode, 401);
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(IdHTTPTest, ProxyGetsTheAbsoluteTarget)
{
    RawHttpServer proxy(RawHttpServer::Replies({Ok("via proxy")}));
    TIdHTTP http;
    http.ReadTimeout = kAnswerTimeoutMs;
    http.ProxyParams.SetProxyServer("127.0.0.1");
    http.ProxyParams.SetProxyPort(proxy.Port());
    http.ProxyParams.ProxyUsername = "pu";
    http.ProxyParams.ProxyPassword = "pp";
    http.ProxyParams.BasicAuthentication = true;
    EXPECT_EQ(http.Get("http://origin.invalid/x?y=1"), "via proxy");
    const std::string request = proxy.Requests().at(0);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET http://origin.invalid:80/x?y=1 HTTP/1.1");
    EXPECT_NE(request.find("\r\nHost: origin.invalid\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nProxy-Authorization: Basic cHU6cHA=\r\n"), std::string::npos) << request;
}

} // namespace
} // namespace orlent
