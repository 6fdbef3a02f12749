#pragma once
// The default I/O handler: one socket object, connected with an optional
// time limit that is checked in steps of 125 ms.

#include "net/IdIOHandler.h"
#include "net/IdSocketHandle.h"

#include <memory>

namespace orlent {

inline constexpr const char* RSConnectTimeout = "Connect timed out.";
// The time-limited connect looks at the socket once per step.
inline constexpr int IdConnectStepMs = 125;

class TIdIOHandlerSocket : public TIdIOHandler {
public:
    ~TIdIOHandlerSocket() override;

    void Open() override;
    void Close() override;
    // Whether the socket object has a socket allocated.
    bool Connected() override;
    // Raises EIdConnClosedGracefully when no socket is allocated.
    bool Readable(int msec) override;
    int Recv(void* buffer, int length) override;
    int Send(const void* buffer, int length) override;
    int LastError() override;
    // Allocates, binds, resolves (reporting hsResolving for names), reports
    // hsConnecting and connects. A time limit above 0 covers the name lookup
    // and the connect together. Failures: EIdSocketError (the lookup, 10060
    // when it did not answer within the limit; a direct connect),
    // EIdConnectTimeout "Connect timed out." or EIdConnectException with the
    // socket error text (time-limited connect); the socket is closed then.
    void ConnectClient(const std::string& host, int port, const TIdBoundSettings& bound, int timeout) override;

    // The socket object; null before the first Open.
    TIdSocketHandle* Binding() { return mBinding.get(); }
    // false sets the no-delay option, so small writes leave at once.
    bool UseNagle = true;

private:
    void TimedConnect(int timeout);
    // True once the non-blocking connect has ended; error gets its result.
    bool ConnectFinished(int& error);

    std::unique_ptr<TIdSocketHandle> mBinding;
};

} // namespace orlent
