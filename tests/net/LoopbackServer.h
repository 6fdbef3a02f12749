#pragma once
// A TCP server on 127.0.0.1 and an ephemeral port, for tests. It runs on its
// own thread and uses the product's own socket layer, so the same code runs
// natively and under Wine. Each accepted connection runs the session
// function; the server stops (and joins its thread) when destroyed.

#include "net/IdSocketHandle.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace orlent::test {

inline constexpr const char* kLoopbackIP = "127.0.0.1";

// The accepted end of a connection, as a session sees it.
class ServerPeer {
public:
    ServerPeer(TIdSocketHandle& socket, const std::atomic<bool>& stopping) : mSocket(socket), mStopping(stopping) {}

    // False once the client no longer takes bytes (it closed or reset).
    bool Send(std::string_view bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            int n = mSocket.Send(bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Receives until `count` bytes came, the client closed, or timeoutMs passed.
    std::string Receive(size_t count, int timeoutMs = 3000)
    {
        std::string got;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char block[4096];
        while (got.size() < count && Clock::now() < deadline && !mStopping) {
            if (!mSocket.Readable(kPollMs))
                continue;
            int n = mSocket.Recv(block, static_cast<int>(std::min(sizeof block, count - got.size())));
            if (n <= 0)
                break;
            got.append(block, static_cast<size_t>(n));
        }
        return got;
    }

    // Receives until the text ends with `marker` (or as Receive gives up).
    std::string ReceiveUntil(std::string_view marker, int timeoutMs = 3000)
    {
        std::string got;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!(got.size() >= marker.size() && got.compare(got.size() - marker.size(), marker.size(), marker) == 0)) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0)
                break;
            std::string one = Receive(1, left);
            if (one.empty())
                break;
            got += one;
        }
        return got;
    }

    // Keeps the connection open and silent until the server stops or
    // timeoutMs passed.
    void StaySilent(int timeoutMs = 10000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!mStopping && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }

    // Waits until the client closes its end (or timeoutMs passed).
    bool WaitForClientClose(int timeoutMs = 3000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char block[4096];
        while (Clock::now() < deadline && !mStopping) {
            if (!mSocket.Readable(kPollMs))
                continue;
            if (mSocket.Recv(block, sizeof block) <= 0)
                return true;
        }
        return false;
    }

    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kPollMs = 20;

    TIdSocketHandle& mSocket;
    const std::atomic<bool>& mStopping;
};

class LoopbackServer {
public:
    using Session = std::function<void(ServerPeer& peer)>;

    // Accepts connections one after another and runs `session` for each;
    // the connection is closed when the session returns.
    explicit LoopbackServer(Session session, int backlog = 5) : LoopbackServer(backlog)
    {
        mSession = std::move(session);
        mThread = std::thread([this] { AcceptLoop(); });
    }

    // A listener that never accepts: its queue fills up after `backlog`
    // pending connections (for connect time-outs).
    static LoopbackServer NotAccepting(int backlog) { return LoopbackServer(backlog); }

    LoopbackServer(LoopbackServer&& other) noexcept = delete;
    ~LoopbackServer()
    {
        mStopping = true;
        if (mThread.joinable())
            mThread.join();
        mListener.CloseSocket();
    }

    int Port() const { return mListener.Port; }

private:
    explicit LoopbackServer(int backlog)
    {
        mListener.AllocateSocket();
        mListener.IP = kLoopbackIP;
        mListener.Bind();
        mListener.Listen(backlog);
    }

    void AcceptLoop()
    {
        while (!mStopping) {
            try {
                if (!mListener.Readable(kAcceptPollMs))
                    continue;
                TIdSocketHandle peer;
                if (!mListener.Accept(peer))
                    continue;
                ServerPeer view(peer, mStopping);
                mSession(view);
                peer.CloseSocket();
            } catch (const std::exception&) {
                // A session that fails only ends its connection; the test sees the effect.
            }
        }
    }

    static constexpr int kAcceptPollMs = 20;

    TIdSocketHandle mListener;
    Session mSession;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

// Milliseconds since start, for the tests that bound how long a call took.
inline long long ElapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace orlent::test
