#pragma once
// The socket stack of the Windows build. The socket library "WS2_32.DLL" is
// loaded by name when the first stack is made and started once per process
// (version 2.2); each of its functions is looked up by name on first use.
// Nothing here links against the library, so a system without it fails with
// EIdWS2StubError instead of refusing to start the program.

#include "net/IdStack.h"

namespace orlent {

class TIdStackWindows : public TIdStack {
public:
    // Loads and starts the library when no earlier stack did; raises
    // EIdWS2StubError or EIdStackInitializationFailed.
    TIdStackWindows();

    TIdStackSocketHandle CreateSocketHandle(int socketType, int protocol) override;
    int WSBind(TIdStackSocketHandle s, int family, const std::string& ip, int port) override;
    int WSConnect(TIdStackSocketHandle s, int family, const std::string& ip, int port) override;
    int WSListen(TIdStackSocketHandle s, int backlog) override;
    TIdStackSocketHandle WSAccept(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int WSRecv(TIdStackSocketHandle s, void* buffer, int length, int flags) override;
    int WSSend(TIdStackSocketHandle s, const void* buffer, int length, int flags) override;
    int WSShutdown(TIdStackSocketHandle s, int how) override;
    int WSCloseSocket(TIdStackSocketHandle s) override;
    int WSGetSockName(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int WSGetPeerName(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int WSSetSockOpt(TIdStackSocketHandle s, int level, int optName, const void* value, int length) override;
    int WSSetBlocking(TIdStackSocketHandle s, bool blocking) override;
    int WSGetSocketError(TIdStackSocketHandle s) override;
    int WSGetLastError() override;

protected:
    int PlatformSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList,
                       int timeoutMs) override;
    std::string WSGetHostByName(const std::string& name, int& errorNumber) override;
};

// The name the socket library is loaded by.
inline constexpr const char* WINSOCK2_DLL = "WS2_32.DLL";

} // namespace orlent
