#pragma once
// What a connection needs from its transport. The socket handler
// (IdIOHandlerSocket) is the default; other handlers (an encrypting one, or
// a scripted one in tests) plug in the same way.

#include "net/IdComponent.h"

#include <string>

namespace orlent {

// Where the local end of a connection is bound; all empty/0 means any
// address and an ephemeral port.
struct TIdBoundSettings {
    std::string IP;
    int Port = 0;
    int PortMin = 0;
    int PortMax = 0;
};

class TIdIOHandler : public TIdComponent {
public:
    // Prepares for a new connection (creates or resets the socket object).
    virtual void Open() {}
    // Ends the connection: shuts down sending and closes the socket.
    virtual void Close() {}
    virtual bool Connected() = 0;
    // True when bytes (or the peer's close) can be received within msec
    // milliseconds (IdTimeoutInfinite: no limit).
    virtual bool Readable(int msec) = 0;
    // Bytes moved, 0 for the peer's orderly close, -1 on error (LastError).
    virtual int Recv(void* buffer, int length) = 0;
    virtual int Send(const void* buffer, int length) = 0;
    // The socket error number of the last failed Recv or Send.
    virtual int LastError() = 0;
    // Connects to host:port. timeout: -1 or 0 waits as long as the system
    // does, any other value (IdTimeoutInfinite included) is a time-limited
    // connect checked every 125 ms.
    virtual void ConnectClient(const std::string& host, int port, const TIdBoundSettings& bound, int timeout) = 0;
};

} // namespace orlent
