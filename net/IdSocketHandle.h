#pragma once
// One socket and the addresses at both of its ends. It works only through
// the process-wide stack (and keeps the stack alive while it exists).
// Not locked: one thread uses a socket object at a time.

#include "net/IdStack.h"

#include <atomic>
#include <string>

namespace orlent {

class TIdSocketHandle {
public:
    TIdSocketHandle();
    ~TIdSocketHandle();
    TIdSocketHandle(const TIdSocketHandle&) = delete;
    TIdSocketHandle& operator=(const TIdSocketHandle&) = delete;

    // Closes any socket held, then creates a new one.
    void AllocateSocket(int socketType = Id_SOCK_STREAM, int protocol = Id_IPPROTO_IP);
    // Shuts down sending and closes the socket; does nothing when none is
    // allocated, so closing twice is harmless. Errors are ignored.
    void CloseSocket(bool resetLocal = true);
    // Binds to IP and Port (any address, ephemeral port by default) or, with
    // a port range and no port, to the highest free port of the range.
    void Bind();
    void SetPeer(const std::string& ip, int port);
    // Raises the socket error 10049 for a number that is no TCP port.
    static void CheckPort(int port);
    // Connects to the peer; returns the platform result for the caller to
    // check. On success the local and peer addresses are read back.
    int Connect(int family = Id_PF_INET);
    // Server side, for listeners: listen, and take one pending connection
    // into `accepted` (false when the accept failed).
    void Listen(int backlog);
    bool Accept(TIdSocketHandle& accepted);
    // True when data (or the peer's close) is waiting within msec
    // milliseconds (IdTimeoutInfinite: no limit). Raises
    // EIdConnClosedGracefully when no socket is allocated.
    bool Readable(int msec = IdTimeoutInfinite);
    // Straight to the stack: bytes moved, 0 for an orderly close, -1 on
    // error, whose number LastError() keeps (fetched at once, before any
    // other call can overwrite the thread's error).
    int Recv(void* buffer, int length);
    int Send(const void* buffer, int length);
    int LastError() const { return mLastError; }
    // Reads the local and peer addresses back from the socket.
    void UpdateBindingLocal();
    void UpdateBindingPeer();
    void Reset(bool resetLocal = true);

    TIdStackSocketHandle Handle() const { return mHandle.load(); }
    bool HandleAllocated() const { return mHandleAllocated.load(); }

    std::string IP;
    int Port = 0;
    std::string PeerIP;
    int PeerPort = 0;
    int ClientPortMin = 0;
    int ClientPortMax = 0;

private:
    bool TryBind(int port);

    TIdStackClient mStack;
    std::atomic<TIdStackSocketHandle> mHandle{Id_INVALID_SOCKET};
    std::atomic<bool> mHandleAllocated{false};
    int mLastError = 0;
};

} // namespace orlent
