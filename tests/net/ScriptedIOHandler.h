#pragma once
// An I/O handler without sockets: receives hand out scripted chunks (one per
// receive), sends are recorded. Once the script is used up the peer either
// closes (closeAtEnd) or stays silent, so reads time out at once.

#include "net/IdIOHandler.h"

#include <deque>
#include <string>
#include <vector>

namespace orlent::test {

class ScriptedIOHandler : public TIdIOHandler {
public:
    std::deque<std::string> chunks;
    bool closeAtEnd = true;
    std::vector<std::string> sent;

    void Open() override { mOpen = true; }
    void Close() override { mOpen = false; }
    bool Connected() override { return mOpen; }
    bool Readable(int) override
    {
        if (!mOpen)
            throw EIdConnClosedGracefully("Connection Closed Gracefully.");
        return !chunks.empty() || closeAtEnd;
    }
    int Recv(void* buffer, int length) override
    {
        if (chunks.empty())
            return 0;
        std::string& front = chunks.front();
        size_t n = std::min(front.size(), static_cast<size_t>(length));
        front.copy(static_cast<char*>(buffer), n);
        front.erase(0, n);
        if (front.empty())
            chunks.pop_front();
        return static_cast<int>(n);
    }
    int Send(const void* buffer, int length) override
    {
        sent.emplace_back(static_cast<const char*>(buffer), static_cast<size_t>(length));
        return length;
    }
    int LastError() override { return 0; }
    void ConnectClient(const std::string&, int, const TIdBoundSettings&, int) override { mOpen = true; }

private:
    bool mOpen = false;
};

} // namespace orlent::test
