/*
 * Implements the POSIX stack. Each virtual call wraps one BSD socket call on the handle used as a
 * file descriptor and returns its raw result. Failures leave errno behind, which WSGetLastError
 * and WSGetSocketError turn into Windows numbers through kErrnoMap, so the base class's error
 * checks see the same numbers as on Windows. PlatformSelect is built on poll and cuts the caller's
 * lists down to their ready sockets. WSGetHostByName asks getaddrinfo for the first IPv4 address,
 * and CreatePlatformStack hands out this class as the platform stack.
 */
#include "net/IdStackPosix.h"

#include "net/IdSockAddr.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orlent {

namespace {

struct ErrnoMap {
    int posix;
    int windows;
};

// MapErrno searches this table top to bottom, and the first match wins. Several errno values share
// one Windows number: ENFILE and EMFILE both give 10024, EAGAIN and EWOULDBLOCK give 10035, and
// ENOMEM and ENOBUFS give 10055.
constexpr ErrnoMap kErrnoMap[] = {
    {EINTR, Id_WSAEINTR},
    {EBADF, Id_WSAEBADF},
    {EACCES, Id_WSAEACCES},
    {EFAULT, Id_WSAEFAULT},
    {EINVAL, Id_WSAEINVAL},
    {EMFILE, Id_WSAEMFILE},
    {ENFILE, Id_WSAEMFILE},
    {EWOULDBLOCK, Id_WSAEWOULDBLOCK},
    {EAGAIN, Id_WSAEWOULDBLOCK},
    {EINPROGRESS, Id_WSAEINPROGRESS},
    {EALREADY, Id_WSAEALREADY},
    {ENOTSOCK, Id_WSAENOTSOCK},
    {EDESTADDRREQ, Id_WSAEDESTADDRREQ},
    {EMSGSIZE, Id_WSAEMSGSIZE},
    {EPROTOTYPE, Id_WSAEPROTOTYPE},
    {ENOPROTOOPT, Id_WSAENOPROTOOPT},
    {EPROTONOSUPPORT, Id_WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, Id_WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, Id_WSAEOPNOTSUPP},
    {EPFNOSUPPORT, Id_WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, Id_WSAEAFNOSUPPORT},
    {EADDRINUSE, Id_WSAEADDRINUSE},
    {EADDRNOTAVAIL, Id_WSAEADDRNOTAVAIL},
    {ENETDOWN, Id_WSAENETDOWN},
    {ENETUNREACH, Id_WSAENETUNREACH},
    {ENETRESET, Id_WSAENETRESET},
    {ECONNABORTED, Id_WSAECONNABORTED},
    {ECONNRESET, Id_WSAECONNRESET},
    {ENOBUFS, Id_WSAENOBUFS},
    {ENOMEM, Id_WSAENOBUFS},
    {EISCONN, Id_WSAEISCONN},
    {ENOTCONN, Id_WSAENOTCONN},
    {ESHUTDOWN, Id_WSAESHUTDOWN},
    // Sending after this side or the peer shut the connection down.
    {EPIPE, Id_WSAESHUTDOWN},
    {ETOOMANYREFS, Id_WSAETOOMANYREFS},
    {ETIMEDOUT, Id_WSAETIMEDOUT},
    {ECONNREFUSED, Id_WSAECONNREFUSED},
    {ELOOP, Id_WSAELOOP},
    {ENAMETOOLONG, Id_WSAENAMETOOLONG},
    {EHOSTDOWN, Id_WSAEHOSTDOWN},
    {EHOSTUNREACH, Id_WSAEHOSTUNREACH},
    {ENOTEMPTY, Id_WSAENOTEMPTY},
};

// Every handle made here comes from socket or accept4, which return an int, so narrowing it back
// keeps the descriptor.
int Fd(TIdStackSocketHandle s)
{
    return static_cast<int>(s);
}

sockaddr_in MakeAddress(const std::string& ip, int port) { return MakeSockAddrIn<sockaddr_in>(ip, port, AF_INET); }

void ReadAddress(const sockaddr_in& address, std::string& ip, int& port) { ReadSockAddrIn(address, ip, port); }

using NameCall = int (*)(int, sockaddr*, socklen_t*);

// Serves both getsockname and getpeername. ip and port are written only when the call returns 0;
// on failure they keep their old values, and the result is -1 with errno set.
int ReadName(NameCall call, TIdStackSocketHandle s, std::string& ip, int& port)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int result = call(Fd(s), reinterpret_cast<sockaddr*>(&address), &length);
    if (result == 0)
        ReadAddress(address, ip, port);
    return result;
}

// Adds one pollfd per socket in list order, and a null list adds nothing. KeepReady relies on this
// same order when it reads the answers.
void AddPolls(std::vector<pollfd>& polls, const TIdSocketList* list, short events)
{
    if (!list)
        return;
    for (auto s : *list)
        polls.push_back(pollfd{Fd(s), events, 0});
}

// Keeps the sockets of a list whose poll answer has one of the wanted events.
int KeepReady(TIdSocketList* list, const std::vector<pollfd>& polls, size_t& at, short wanted)
{
    // at is one cursor shared by the three calls, so they must run in the same read, write, error
    // order as AddPolls. Example: read {5,7} and write {9} use polls[0], polls[1] and then
    // polls[2].
    if (!list)
        return 0;
    TIdSocketList ready;
    for (auto s : *list)
        if (polls[at++].revents & wanted)
            ready.push_back(s);
    *list = std::move(ready);
    return static_cast<int>(list->size());
}

} // namespace

int TIdStackPosix::MapErrno(int error)
{
    for (const auto& entry : kErrnoMap)
        if (entry.posix == error)
            return entry.windows;
    return error;
}

TIdStackSocketHandle TIdStackPosix::CreateSocketHandle(int socketType, int protocol)
{
    // Only Id_SOCK_STREAM is translated; other types pass through as given. SOCK_CLOEXEC keeps the
    // descriptor out of programs started with exec.
    int type = socketType == Id_SOCK_STREAM ? SOCK_STREAM : socketType;
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        throw EIdInvalidSocket(RSCannotAllocateSocket);
    return fd;
}

// The family argument is ignored, because MakeAddress always builds an AF_INET address.
int TIdStackPosix::WSBind(TIdStackSocketHandle s, int, const std::string& ip, int port)
{
    sockaddr_in address = MakeAddress(ip, port);
    return ::bind(Fd(s), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int TIdStackPosix::WSConnect(TIdStackSocketHandle s, int, const std::string& ip, int port)
{
    sockaddr_in address = MakeAddress(ip, port);
    return ::connect(Fd(s), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int TIdStackPosix::WSListen(TIdStackSocketHandle s, int backlog)
{
    return ::listen(Fd(s), backlog);
}

TIdStackSocketHandle TIdStackPosix::WSAccept(TIdStackSocketHandle s, std::string& ip, int& port)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // On failure ip and port stay untouched, and errno is left for WSGetLastError.
    int fd = ::accept4(Fd(s), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (fd < 0)
        return Id_INVALID_SOCKET;
    ReadAddress(address, ip, port);
    return fd;
}

int TIdStackPosix::WSRecv(TIdStackSocketHandle s, void* buffer, int length, int flags)
{
    // 0 means the peer closed the connection in an orderly way; -1 means an error, with errno set.
    return static_cast<int>(::recv(Fd(s), buffer, static_cast<size_t>(length), flags));
}

int TIdStackPosix::WSSend(TIdStackSocketHandle s, const void* buffer, int length, int flags)
{
    // A peer that has gone must give an error, not a signal that ends the process.
    return static_cast<int>(::send(Fd(s), buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL));
}

int TIdStackPosix::WSShutdown(TIdStackSocketHandle s, int how)
{
    return ::shutdown(Fd(s), how);
}

int TIdStackPosix::WSCloseSocket(TIdStackSocketHandle s)
{
    return ::close(Fd(s));
}

int TIdStackPosix::WSGetSockName(TIdStackSocketHandle s, std::string& ip, int& port)
{
    return ReadName(::getsockname, s, ip, port);
}

int TIdStackPosix::WSGetPeerName(TIdStackSocketHandle s, std::string& ip, int& port)
{
    return ReadName(::getpeername, s, ip, port);
}

int TIdStackPosix::WSSetSockOpt(TIdStackSocketHandle s, int level, int optName, const void* value, int length)
{
    return ::setsockopt(Fd(s), level, optName, value, static_cast<socklen_t>(length));
}

int TIdStackPosix::WSSetBlocking(TIdStackSocketHandle s, bool blocking)
{
    // Reads the current flags and changes only O_NONBLOCK, so the descriptor's other flags are
    // kept.
    int flags = ::fcntl(Fd(s), F_GETFL);
    if (flags < 0)
        return Id_SOCKET_ERROR;
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return ::fcntl(Fd(s), F_SETFL, flags);
}

int TIdStackPosix::WSGetSocketError(TIdStackSocketHandle s)
{
    int error = 0;
    socklen_t length = sizeof error;
    // If getsockopt itself fails, the answer is its own errno. Reading SO_ERROR also clears the
    // pending error, so a second call returns 0.
    if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return MapErrno(errno);
    return error == 0 ? 0 : MapErrno(error);
}

int TIdStackPosix::WSGetLastError()
{
    // Must run before any other library call overwrites errno.
    return MapErrno(errno);
}

int TIdStackPosix::PlatformSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList,
                                  int timeoutMs)
{
    // poll instead of select: descriptors above FD_SETSIZE must not overrun an fd_set.
    std::vector<pollfd> polls;
    AddPolls(polls, readList, POLLIN);
    AddPolls(polls, writeList, POLLOUT);
    AddPolls(polls, errorList, POLLPRI);
    // IdTimeoutInfinite (-2) becomes poll's -1, which waits without limit. Any other negative
    // value, IdTimeoutDefault included, becomes 0, an immediate check, and 250 stays 250.
    int wait = timeoutMs == IdTimeoutInfinite ? -1 : (timeoutMs < 0 ? 0 : timeoutMs);
    int result;
    // A retry after EINTR waits the full time again.
    do
        result = ::poll(polls.data(), polls.size(), wait);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return Id_SOCKET_ERROR;
    // One closed descriptor fails the whole call with WSAEBADF, and no list is changed.
    for (const auto& p : polls)
        if (p.revents & POLLNVAL) {
            errno = EBADF; // what select says of a descriptor that is not open
            return Id_SOCKET_ERROR;
        }
    size_t at = 0;
    // Hang-up and error count as ready for reading and writing, so a closed peer or a failed
    // non-blocking connect wakes the caller. A socket present in two lists counts once in each.
    int ready = KeepReady(readList, polls, at, POLLIN | POLLHUP | POLLERR);
    ready += KeepReady(writeList, polls, at, POLLOUT | POLLHUP | POLLERR);
    ready += KeepReady(errorList, polls, at, POLLPRI | POLLERR);
    return ready;
}

std::string TIdStackPosix::WSGetHostByName(const std::string& name, int& errorNumber)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &answer);
    if (result != 0 || !answer) {
        // EAI_AGAIN maps to 11002, EAI_FAIL to 11003, and every other failure, including an empty
        // answer, to 11001.
        errorNumber = result == EAI_AGAIN ? Id_WSATRY_AGAIN
                    : result == EAI_FAIL  ? Id_WSANO_RECOVERY
                                          : Id_WSAHOST_NOT_FOUND;
        return {};
    }
    std::string ip;
    int port = 0;
    // With the AF_INET hint the first entry is a sockaddr_in. Its port is 0 because no service was
    // asked for, so only ip is used.
    ReadAddress(*reinterpret_cast<const sockaddr_in*>(answer->ai_addr), ip, port);
    ::freeaddrinfo(answer);
    return ip;
}

std::unique_ptr<TIdStack> CreatePlatformStack()
{
    return std::make_unique<TIdStackPosix>();
}

} // namespace orlent
