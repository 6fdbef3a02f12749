#pragma once
// The socket stack of the native build: BSD sockets, with every error number
// mapped onto the Windows number of the same meaning so that messages and
// checks match the Windows build.

#include "net/IdStack.h"

namespace orlent {

class TIdStackPosix : public TIdStack {
public:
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

    // The Windows error number for an errno value (unknown ones pass unchanged).
    static int MapErrno(int error);

protected:
    int PlatformSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList,
                       int timeoutMs) override;
    std::string WSGetHostByName(const std::string& name, int& errorNumber) override;
};

} // namespace orlent
