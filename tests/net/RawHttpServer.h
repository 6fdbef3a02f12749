#pragma once
// A scripted HTTP peer on loopback: it records every request head exactly as
// received and answers with prepared raw bytes, so tests see the client's
// wire form and can send any response, well-formed or hostile.

#include "LoopbackServer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orlent::test {

inline constexpr const char* kHeadEnd = "\r\n\r\n";

// A 200 reply with body, its length given, extra header lines (each ending in
// CR LF) before the empty line.
inline std::string Ok(const std::string& body, const std::string& extra = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}
// An endless body stops here at the latest, so a client that reads on
// still sees an end.
inline constexpr std::int64_t kEndlessBodyBytes = std::int64_t{32} << 20;

// Sends head, then a body that goes on until the client stops taking it
// (or kEndlessBodyBytes went); returns the body bytes that left.
inline std::int64_t SendEndlessBody(ServerPeer& peer, const std::string& head)
{
    const std::string block(65536, 'x');
    std::int64_t sent = 0;
    if (!peer.Send(head))
        return 0;
    while (sent < kEndlessBodyBytes && peer.Send(block))
        sent += static_cast<std::int64_t>(block.size());
    return sent;
}

class RawHttpServer {
public:
    // Answers the n-th request (counted over all connections, from 0); the
    // session may send, pause or stay silent. Returning false closes the
    // connection, true waits for the next request on it.
    using Answer = std::function<bool(ServerPeer& peer, int index, const std::string& request)>;

    explicit RawHttpServer(Answer answer)
        : mAnswer(std::move(answer)), mServer([this](ServerPeer& peer) { Session(peer); })
    {
    }

    // Every reply in order; the connection stays open after each one.
    static Answer Replies(std::vector<std::string> replies, bool keepOpen = true)
    {
        return [replies = std::move(replies), keepOpen](ServerPeer& peer, int index, const std::string&) {
            peer.Send(replies[std::min<size_t>(static_cast<size_t>(index), replies.size() - 1)]);
            return keepOpen;
        };
    }

    int Port() const { return mServer.Port(); }
    std::string Url(const std::string& pathAndQuery = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(Port()) + pathAndQuery;
    }
    std::string HostHeader() const { return "127.0.0.1:" + std::to_string(Port()); }

    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }
    int Connections() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mConnections;
    }

private:
    void Session(ServerPeer& peer)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            ++mConnections;
        }
        for (;;) {
            std::string request = peer.ReceiveUntil(kHeadEnd);
            if (request.empty())
                return;
            int index;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                index = static_cast<int>(mRequests.size());
                mRequests.push_back(request);
            }
            if (!mAnswer(peer, index, request))
                return;
        }
    }

    Answer mAnswer;
    mutable std::mutex mMutex;
    std::vector<std::string> mRequests;
    int mConnections = 0;
    LoopbackServer mServer; // last: its thread stops before the members above go
};

} // namespace orlent::test
