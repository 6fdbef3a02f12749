/*
 * Tests of the TCP client's line, string, stream and integer reads, its buffered writes, its
 * connect limits and its reaction to a silent or closing peer. Most tests run against a loopback
 * server whose session lambda scripts the peer, and the fixture's Serve starts that server and
 * connects the client to it. The ScriptedConnection tests swap in a socket-free handler that hands
 * out fixed chunks and records every send. Tests that attach a handler of their own detach it
 * again with SetIOHandler(nullptr) before the handler goes out of scope.
 */
#include "GatedLookup.h"
#include "LoopbackServer.h"
#include "ScriptedIOHandler.h"

#include "net/IdIOHandlerSocket.h"
#include "net/IdTCPConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace orlent {
namespace {

using test::kLoopbackIP;
using test::LoopbackServer;
using test::ScriptedIOHandler;
using test::ServerPeer;
using Clock = std::chrono::steady_clock;

// Short limits: the behaviour is the same as with the program's 5000 ms.
constexpr int kShortTimeoutMs = 300;
// Long enough that only a hung read reaches it, so a broken test fails instead of blocking the
// run.
constexpr int kSafetyTimeoutMs = 3000;
constexpr int kMaxLine = IdMaxLineLengthDefault;

using test::ElapsedMs;

// Runs f and answers the message of the E it raises (a test failure when it raises nothing).
template <typename E, typename F>
std::string MessageOf(F&& f)
{
    // Exceptions of any other type pass through to gtest; when nothing is raised, the empty answer
    // also makes the caller's EXPECT_EQ fail.
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception raised";
    return {};
}

// A port on which nothing listens: bound once, then released.
int FreePort()
{
    TIdSocketHandle socket;
    socket.AllocateSocket();
    socket.IP = kLoopbackIP;
    socket.Bind();
    // Nothing listens on the port, so a connect to it is refused, which
    // RefusedConnectEndsAtTheFirstStep relies on.
    return socket.Port;
}

// The bytes cycle through 'a' to 'z' (byte 27 is 'b'), so a lost, repeated or reordered block
// changes the comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

class TcpConnection : public ::testing::Test {
protected:
    // The server is made first so its port is known, and ReadTimeout is set before Connect so
    // every read in the test has a bounded wait.
    void Serve(LoopbackServer::Session session)
    {
        server = std::make_unique<LoopbackServer>(std::move(session));
        client.ReadTimeout = kSafetyTimeoutMs;
        client.Connect(kLoopbackIP, server->Port());
    }
    // The client closes first, so sessions that wait for the client's close can finish before the
    // server is destroyed.
    void TearDown() override
    {
        client.Disconnect();
        server.reset();
    }

    std::unique_ptr<LoopbackServer> server;
    TIdTCPClient client;
};

// LF alone ends a line and a CR is dropped only when it directly precedes the LF; "last\n\r\n"
// yields "last" and then a real empty line, which is why ReadLnTimedOut stays false.
TEST_F(TcpConnection, LinesEndInLfOrCrLfAndKeepInnerCr)
{
    Serve([](ServerPeer& peer) {
        peer.Send("abc\r\nde\rf\nlast\n\r\n");
        peer.StaySilent();
    });
    EXPECT_EQ(client.ReadLn(), "abc");
    EXPECT_EQ(client.ReadLn(), "de\rf");
    EXPECT_EQ(client.ReadLn(), "last");
    EXPECT_EQ(client.ReadLn(), "");
    EXPECT_FALSE(client.ReadLnTimedOut());
}

// The CR arrives 150 ms before its LF, so the first receive ends inside the two-byte terminator.
TEST_F(TcpConnection, TerminatorSplitBetweenReceivesIsFound)
{
    Serve([](ServerPeer& peer) {
        peer.Send("abc\r");
        peer.Pause(150);
        peer.Send("\ndef\r\n");
        peer.StaySilent();
    });
    EXPECT_EQ(client.ReadLn("\r\n"), "abc");
    EXPECT_EQ(client.ReadLn("\r\n"), "def");
}

// fails means ReadLn must raise; otherwise lineLength is the size of the first line returned.
struct LineLimitCase {
    const char* name;
    std::string payload;
    TIdMaxLineAction action;
    bool fails;
    size_t lineLength;
};

TEST_F(TcpConnection, LineLengthLimitBothWays)
{
    const std::string full(kMaxLine, 'x');
    // The cases show that the limit counts every byte before the LF, so a CR in front of it pushes
    // a full-length line one byte over.
    const LineLimitCase cases[] = {
        {"limit then LF", full + "\n", maException, false, kMaxLine},
        {"limit then CR LF", full + "\r\n", maException, true, 0},
        {"one over, no terminator yet", full + "x", maException, true, 0},
        {"one over, split", full + "x\n", maSplit, false, kMaxLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh connection, and Connect on a connected client raises "Already
        // connected.".
        client.Disconnect();
        std::string payload = c.payload;
        // The payload is captured by value so the session keeps its own copy after this loop pass
        // ends.
        Serve([payload](ServerPeer& peer) {
            peer.Send(payload);
            peer.StaySilent();
        });
        client.MaxLineAction = c.action;
        if (c.fails) {
            // Waiting for more bytes would end in a read time-out instead.
            EXPECT_EQ(MessageOf<EIdReadLnMaxLineLengthExceeded>([&] { client.ReadLn(); }), "Max line length exceeded.");
        } else {
            EXPECT_EQ(client.ReadLn().size(), c.lineLength);
            EXPECT_EQ(client.ReadLnSplit(), c.action == maSplit);
        }
        // With maSplit the first ReadLn returns kMaxLine bytes and reports the split; the leftover
        // "x" then comes back as a line of its own that is not marked split.
        if (c.action == maSplit) {
            EXPECT_EQ(client.ReadLn(), "x");
            EXPECT_FALSE(client.ReadLnSplit());
        }
    }
}

TEST_F(TcpConnection, SilentPeerTimesOutAfterReadTimeout)
{
    Serve([](ServerPeer& peer) { peer.StaySilent(); });
    client.ReadTimeout = kShortTimeoutMs;
    auto start = Clock::now();
    EXPECT_EQ(MessageOf<EIdReadTimeout>([&] { client.ReadLn(); }), "Read Timeout");
    // 20 ms of slack for timer granularity.
    EXPECT_GE(ElapsedMs(start), kShortTimeoutMs - 20);
    EXPECT_THROW(client.ReadString(1), EIdReadTimeout);
    // A read time-out leaves the connection open.
    EXPECT_TRUE(client.Connected());

    // With a time-out given to the line read itself, the silence is no error.
    EXPECT_EQ(client.ReadLn(LF, 100), "");
    EXPECT_TRUE(client.ReadLnTimedOut());
}

// A ReadTimeout of 0 lifts the limit; 600 ms rather than 700 leaves slack for scheduling.
TEST_F(TcpConnection, ReadTimeoutZeroWaitsWithoutLimit)
{
    Serve([](ServerPeer& peer) {
        peer.Pause(700);
        peer.Send("late\n");
        peer.StaySilent();
    });
    client.ReadTimeout = 0;
    auto start = Clock::now();
    EXPECT_EQ(client.ReadLn(), "late");
    EXPECT_GE(ElapsedMs(start), 600);
}

TEST_F(TcpConnection, PeerClosingAfterUnterminatedBytes)
{
    Serve([](ServerPeer& peer) { peer.Send("partial"); });
    // The read that notices the close hands out nothing; the bytes stay buffered.
    EXPECT_EQ(client.ReadLn(), "");
    EXPECT_TRUE(client.ReadLnTimedOut());
    EXPECT_EQ(client.InputBuffer().View(), "partial");
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(MessageOf<EIdConnClosedGracefully>([&] { client.ReadLn(); }), "Connection Closed Gracefully.");
    // Reads that find enough buffered still succeed; those that need more fail.
    EXPECT_EQ(client.ReadString(4), "part");
    // Three bytes are buffered but four are asked for, so the read fails and keeps the three bytes
    // for the next ReadString(3).
    EXPECT_THROW(client.ReadString(4), EIdConnClosedGracefully);
    EXPECT_EQ(client.ReadString(3), "ial");
    EXPECT_THROW(client.Write("x"), EIdConnClosedGracefully);
}

TEST_F(TcpConnection, PeerClosingWithNothingBufferedFailsAtOnce)
{
    // The session returns at once, so the peer closes without sending anything.
    Serve([](ServerPeer&) {});
    EXPECT_EQ(MessageOf<EIdConnClosedGracefully>([&] { client.ReadLn(); }), "Connection Closed Gracefully.");
    EXPECT_FALSE(client.Connected());
    client.Disconnect();
    // After Disconnect the error changes from a graceful close to "Not Connected".
    EXPECT_EQ(MessageOf<EIdNotConnected>([&] { client.ReadLn(); }), "Not Connected");
    EXPECT_EQ(MessageOf<EIdNotConnected>([&] { client.Write("x"); }), "Not Connected");
}

// The loop polls until the check sees the close; the safety limit keeps a missed close from
// spinning forever.
TEST_F(TcpConnection, PeerCloseNoticedByTheOneMillisecondCheck)
{
    Serve([](ServerPeer&) {});
    auto start = Clock::now();
    while (client.Connected() && ElapsedMs(start) < kSafetyTimeoutMs)
        client.CheckForGracefulDisconnect(false);
    EXPECT_FALSE(client.Connected());
    EXPECT_THROW(client.Write("x"), EIdConnClosedGracefully);
}

// Reading until close announces size 0 in the begin event; the last OnWork count must equal all
// 100000 bytes.
TEST_F(TcpConnection, ReadStreamUntilCloseGetsEveryByte)
{
    const std::string payload = Pattern(100000);
    Serve([payload](ServerPeer& peer) { peer.Send(payload); });
    std::vector<std::string> work;
    std::int64_t total = 0;
    client.OnWorkBegin = [&](TIdComponent&, TWorkMode mode, std::int64_t size) {
        work.push_back("begin " + std::to_string(mode) + " " + std::to_string(size));
    };
    client.OnWork = [&](TIdComponent&, TWorkMode, std::int64_t count) { total = count; };
    client.OnWorkEnd = [&](TIdComponent&, TWorkMode mode) { work.push_back("end " + std::to_string(mode)); };
    TIdStringStream stream;
    client.ReadStream(stream, -1, true);
    // The handlers capture locals by reference and the fixture's client outlives them, so they are
    // cleared before the test returns.
    client.OnWorkBegin = nullptr;
    client.OnWork = nullptr;
    client.OnWorkEnd = nullptr;
    EXPECT_EQ(stream.DataString(), payload);
    EXPECT_EQ(work, (std::vector<std::string>{"begin 0 0", "end 0"}));
    EXPECT_EQ(total, 100000);
}

TEST_F(TcpConnection, ReadStreamCutShortLeavesOutTheUnfinishedBlock)
{
    const std::string payload = Pattern(40000);
    Serve([payload](ServerPeer& peer) { peer.Send(payload); });
    TIdStringStream stream;
    EXPECT_THROW(client.ReadStream(stream, 100000), EIdConnClosedGracefully);
    // Only 40000 of 100000 announced bytes arrive; the stream receives exactly one full receive
    // buffer, and bytes of the block cut short by the close are not written.
    EXPECT_EQ(stream.DataString(), payload.substr(0, IdRecvBufferSizeDefault));
}

// A stream that records every size it is asked to take.
class RecordingStream : public TIdStringStream {
public:
    // Holds the largest size ever asked for or reached by writing, so a reservation sized from the
    // announced length would show here.
    std::int64_t largestSize = 0;
    void SetSize(std::int64_t size) override
    {
        largestSize = std::max(largestSize, size);
        TIdStringStream::SetSize(size);
    }
    void Write(const char* data, size_t count) override
    {
        TIdStringStream::Write(data, count);
        largestSize = std::max(largestSize, Size());
    }
};

TEST_F(TcpConnection, AnnouncedLengthReservesNothing)
{
    // 2 GiB announced, ten bytes sent.
    Serve([](ServerPeer& peer) { peer.Send("0123456789"); });
    RecordingStream stream;
    // 1 << 31 is 2147483648 bytes announced.
    EXPECT_THROW(client.ReadStream(stream, std::int64_t{1} << 31), EIdConnClosedGracefully);
    EXPECT_EQ(stream.largestSize, 0);
    // The ten bytes that did arrive stay in the input buffer instead of being written to the
    // stream.
    EXPECT_EQ(client.InputBuffer().Size(), 10u);

    // The same when the peer sends the count itself.
    client.Disconnect();
    // A four-byte count followed by three bytes, after which the peer closes.
    Serve([](ServerPeer& peer) { peer.Send(std::string("\x7f\xff\xff\xff", 4) + "abc"); });
    RecordingStream announced;
    EXPECT_THROW(client.ReadStream(announced), EIdConnClosedGracefully);
    EXPECT_LE(announced.largestSize, 3); // only the bytes that came with the count
}

TEST_F(TcpConnection, ReadStreamTakesBufferedBytesFirst)
{
    Serve([](ServerPeer& peer) {
        peer.Send("head\nbody-bytes");
        peer.StaySilent();
    });
    EXPECT_EQ(client.ReadLn(), "head");
    // The stream starts longer than the ten bytes read; the expectation shows writing begins at
    // its start and the old tail is dropped.
    TIdStringStream stream("old contents beyond");
    client.ReadStream(stream, 10);
    EXPECT_EQ(stream.DataString(), "body-bytes"); // cut at the position afterwards
}

TEST_F(TcpConnection, EchoWithBufferedWritesAndNoDelay)
{
    Serve([](ServerPeer& peer) {
        // The peer echoes the request once its blank line arrives, then waits for the client to
        // close.
        std::string request = peer.ReceiveUntil("\r\n\r\n");
        peer.Send(request);
        peer.WaitForClientClose();
    });
    // The three WriteLn calls collect in the write buffer and leave only when CloseWriteBuffer
    // runs.
    client.OpenWriteBuffer();
    client.WriteLn("GET / HTTP/1.1");
    client.WriteLn("Host: 127.0.0.1");
    client.WriteLn();
    client.CloseWriteBuffer();
    EXPECT_FALSE(client.WriteBufferOpen());
    EXPECT_EQ(client.ReadLn(), "GET / HTTP/1.1");
    EXPECT_EQ(client.ReadLn(), "Host: 127.0.0.1");
    EXPECT_EQ(client.ReadLn(), "");

    // The same over a handler of the caller's, with small writes leaving at once.
    client.Disconnect();
    TIdIOHandlerSocket handler;
    // With Nagle off, the eight-byte write is not held back waiting for more data.
    handler.UseNagle = false;
    client.SetIOHandler(&handler);
    client.Connect();
    client.Write("ping\r\n\r\n");
    EXPECT_EQ(client.ReadLn(), "ping");
    client.Disconnect();
    // Disconnect leaves the caller's handler attached; it is detached on the next line, before the
    // handler on the stack is destroyed.
    EXPECT_EQ(client.IOHandler(), &handler); // the caller's handler is not freed
    client.SetIOHandler(nullptr);
}

TEST_F(TcpConnection, ConnectEventsAndReconnect)
{
    // Built directly instead of through Serve because this test connects by Host and Port.
    server = std::make_unique<LoopbackServer>([](ServerPeer& peer) {
        peer.Send("hello\n");
        peer.WaitForClientClose();
    });
    std::vector<std::string> statuses;
    int connected = 0;
    int disconnected = 0;
    client.OnStatus = [&](TIdComponent&, TIdStatus, const std::string& text) { statuses.push_back(text); };
    client.OnConnected = [&](TIdComponent&) { ++connected; };
    client.OnDisconnected = [&](TIdComponent&) { ++disconnected; };
    client.Host = "localhost";
    client.Port = server->Port();
    client.ReadTimeout = kSafetyTimeoutMs;
    client.Connect();
    // A second Connect raises instead of reconnecting, and adds nothing to the status list or the
    // counters.
    EXPECT_EQ(MessageOf<EIdAlreadyConnected>([&] { client.Connect(); }), "Already connected.");
    EXPECT_EQ(client.ReadLn(), "hello");
    client.Disconnect();
    EXPECT_EQ(statuses, (std::vector<std::string>{"Resolving hostname localhost.", "Connecting to 127.0.0.1.",
                                                  "Connected.", "Disconnecting.", "Disconnected."}));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(disconnected, 1);

    // A reconnect with a limit reaches the same server as a second session and raises OnConnected
    // again.
    client.Connect(kSafetyTimeoutMs);
    EXPECT_EQ(client.ReadLn(), "hello");
    EXPECT_EQ(connected, 2);
    client.Disconnect();
    client.OnStatus = nullptr;
    client.OnConnected = nullptr;
    client.OnDisconnected = nullptr;
}

TEST(TcpClient, DisconnectWithoutConnectOnlyReports)
{
    TIdTCPClient client;
    std::vector<std::string> statuses;
    int disconnected = 0;
    client.OnStatus = [&](TIdComponent&, TIdStatus, const std::string& text) { statuses.push_back(text); };
    client.OnDisconnected = [&](TIdComponent&) { ++disconnected; };
    // Disconnect reports both statuses and the event even though no connection was ever made.
    client.Disconnect();
    EXPECT_EQ(statuses, (std::vector<std::string>{"Disconnecting.", "Disconnected."}));
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(MessageOf<EIdNotConnected>([&] { client.ReadLn(); }), "Not Connected");
}

TEST(TcpClient, RefusedConnectEndsAtTheFirstStep)
{
    TIdTCPClient client;
    int port = FreePort();
    auto start = Clock::now();
    // With a limit the refusal arrives as a connect exception, and at least one connect step (less
    // 10 ms of slack) has passed.
    std::string message = MessageOf<EIdConnectException>([&] { client.Connect(kLoopbackIP, port, 5000); });
    long long elapsed = ElapsedMs(start);
    EXPECT_EQ(message, "Socket Error # 10061\r\nConnection refused.");
    EXPECT_GE(elapsed, IdConnectStepMs - 10);
    EXPECT_FALSE(client.Connected());

    // Without a limit the system's own wait decides, and the socket error passes as it is.
    try {
        // Without a limit the raw socket error comes through with the refused code.
        client.Connect(kLoopbackIP, port);
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.LastError(), Id_WSAECONNREFUSED);
    }
}

TEST(TcpClient, PortsOutside16BitsAreRefusedNotWrapped)
{
    // 65536 + 80 would otherwise reach port 80.
    for (int port : {65536 + 80, -1, 1 << 20}) {
        TIdTCPClient client;
        try {
            client.Connect(kLoopbackIP, port, 5000);
            FAIL() << port << ": no exception";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.LastError(), Id_WSAEADDRNOTAVAIL) << port;
        }
        // An out-of-range local port is refused in the same way, even with a valid remote port.
        client.Bound.Port = port;
        EXPECT_THROW(client.Connect(kLoopbackIP, 80), EIdSocketError) << port;
    }
}

TEST(TcpClient, ConnectGivesUpAfterTheLimit)
{
    // A listener that never accepts: once its queue is full, further
    // connects get no answer at all.
    auto listener = LoopbackServer::NotAccepting(1);
    // The fillers are kept alive so their connections stay queued at the listener; at most 16 are
    // tried.
    std::vector<std::unique_ptr<TIdTCPClient>> fillers;
    bool queueFull = false;
    // A filler's time-out shows that the queue is full and that later connects get no answer.
    for (int i = 0; i < 16 && !queueFull; ++i) {
        auto filler = std::make_unique<TIdTCPClient>();
        try {
            filler->Connect(kLoopbackIP, listener.Port(), 2 * IdConnectStepMs);
        } catch (const EIdConnectTimeout&) {
            queueFull = true;
        }
        fillers.push_back(std::move(filler));
    }
    if (!queueFull)
        GTEST_SKIP() << "this system answers every connect to a full listener; no silent peer on loopback";

    TIdTCPClient client;
    auto start = Clock::now();
    EXPECT_EQ(MessageOf<EIdConnectTimeout>([&] { client.Connect(kLoopbackIP, listener.Port(), kShortTimeoutMs); }),
              "Connect timed out.");
    long long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, kShortTimeoutMs - 10);
    EXPECT_FALSE(client.Connected());
}

// The connect's limit holds for the name lookup too: a resolver that never
// answers ends the connect with a time-out, not a wait as long as its own.
TEST(TcpClient, ConnectLimitCoversTheNameLookup)
{
    test::TGatedLookupScope lookups("127.0.0.1");
    TIdTCPClient client;
    try {
        client.Connect("hang.test", 80, kShortTimeoutMs);
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.LastError(), Id_WSAETIMEDOUT);
    }
    // The lookup was entered once and never answered, so the limit, not the resolver, ended the
    // connect.
    EXPECT_EQ(lookups.Gate().Entered(), 1);
    EXPECT_EQ(lookups.Gate().Answered(), 0);
    EXPECT_FALSE(client.Connected());
}

TEST(ScriptedConnection, WriteBufferLeavesInOneSendOrAtTheThreshold)
{
    ScriptedIOHandler handler;
    TIdTCPClient client;
    client.SetIOHandler(&handler);
    client.Connect();
    client.OpenWriteBuffer();
    client.Write("GET ");
    client.WriteLn("/ HTTP/1.1");
    client.WriteLn();
    EXPECT_TRUE(handler.sent.empty());
    client.CloseWriteBuffer();
    // Everything written while the buffer was open leaves in a single send.
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"GET / HTTP/1.1\r\n\r\n"}));

    handler.sent.clear();
    // With a threshold of 10, the 12 bytes written send their first 10; the remaining "cd" stays
    // buffered, WriteBuffer with true sends "now" on its own, and ClearWriteBuffer drops "cd", so
    // the last send is only "zz".
    client.OpenWriteBuffer(10);
    for (int i = 0; i < 3; ++i)
        client.Write("abcd");
    client.WriteBuffer("now", 3, true);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"abcdabcdab", "now"}));
    client.ClearWriteBuffer();
    client.Write("zz");
    client.CloseWriteBuffer();
    EXPECT_EQ(handler.sent.back(), "zz");
    client.SetIOHandler(nullptr);
}

TEST(ScriptedConnection, IntegersTravelInNetworkOrderAndFilterClearsTopBit)
{
    ScriptedIOHandler handler;
    // The integer is spread over two receives; with the filter, 0xC1 & 0x7F is 0x41 ('A') and 0xE2
    // & 0x7F is 0x62 ('b').
    handler.chunks = {std::string("\x01\x02", 2), std::string("\x03\x04", 2), "\xC1\xE2x\n"};
    TIdTCPClient client;
    client.SetIOHandler(&handler);
    client.Connect();
    EXPECT_EQ(client.ReadInteger(), 0x01020304);
    client.ASCIIFilter = true;
    EXPECT_EQ(client.ReadLn(), "Abx");
    client.WriteInteger(-2);
    // -2 as a 32-bit value, most significant byte first.
    EXPECT_EQ(handler.sent.back(), std::string("\xff\xff\xff\xfe", 4));
    client.SetIOHandler(nullptr);
}

TEST(ScriptedConnection, LinesAcrossManySmallReceives)
{
    ScriptedIOHandler handler;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    // Three-byte chunks often put a line's CR and LF into separate receives.
    for (size_t i = 0; i < text.size(); i += 3)
        handler.chunks.push_back(text.substr(i, 3));
    TIdTCPClient client;
    client.SetIOHandler(&handler);
    client.Connect();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(client.ReadLn(), "line " + std::to_string(i));
    // closeAtEnd is true by default, so once the script is used up the handler reports a close and
    // ReadLn raises.
    EXPECT_THROW(client.ReadLn(), EIdConnClosedGracefully);
    client.SetIOHandler(nullptr);
}

} // namespace
} // namespace orlent
