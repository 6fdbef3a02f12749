#pragma once
// The socket layer's process-wide stack: the only place that talks to the
// operating system's networking. One stack object exists while at least one
// client object (TIdStackClient) is alive; the platform unit supplies the
// concrete class (IdStackWindows on Windows, IdStackPosix elsewhere).
//
// Every platform reports the Windows socket error numbers (10061 for a
// refused connection, 10060 for a time-out, 11001 for an unknown host, ...)
// so that messages and the checks above this layer are the same everywhere.
//
// Addresses are IPv4 only and travel as dotted texts ("127.0.0.1").

#include "net/IdException.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace orlent {

// The platform's socket handle; Windows' unsigned SOCKET fits, and its
// INVALID_SOCKET (all bits set) reads as -1.
using TIdStackSocketHandle = std::intptr_t;
using TIdSocketList = std::vector<TIdStackSocketHandle>;

inline constexpr TIdStackSocketHandle Id_INVALID_SOCKET = -1;
inline constexpr int Id_SOCKET_ERROR = -1;
inline constexpr int Id_PF_INET = 2;
inline constexpr int Id_SOCK_STREAM = 1;
inline constexpr int Id_IPPROTO_IP = 0;
inline constexpr int Id_IPPROTO_TCP = 6;
inline constexpr int Id_TCP_NODELAY = 1;
inline constexpr int Id_SD_Send = 1;
inline constexpr int Id_MAX_PORT = 65535;

// Time-outs in milliseconds: -1 means "the object's default", -2 no limit.
inline constexpr int IdTimeoutDefault = -1;
inline constexpr int IdTimeoutInfinite = -2;

// The most sockets one select list may hold (the Windows fd_set size).
inline constexpr size_t Id_SELECT_SET_SIZE = 64;

// Socket error numbers, as Windows reports them.
inline constexpr int Id_WSAEINTR = 10004;
inline constexpr int Id_WSAEBADF = 10009;
inline constexpr int Id_WSAEACCES = 10013;
inline constexpr int Id_WSAEFAULT = 10014;
inline constexpr int Id_WSAEINVAL = 10022;
inline constexpr int Id_WSAEMFILE = 10024;
inline constexpr int Id_WSAEWOULDBLOCK = 10035;
inline constexpr int Id_WSAEINPROGRESS = 10036;
inline constexpr int Id_WSAEALREADY = 10037;
inline constexpr int Id_WSAENOTSOCK = 10038;
inline constexpr int Id_WSAEDESTADDRREQ = 10039;
inline constexpr int Id_WSAEMSGSIZE = 10040;
inline constexpr int Id_WSAEPROTOTYPE = 10041;
inline constexpr int Id_WSAENOPROTOOPT = 10042;
inline constexpr int Id_WSAEPROTONOSUPPORT = 10043;
inline constexpr int Id_WSAESOCKTNOSUPPORT = 10044;
inline constexpr int Id_WSAEOPNOTSUPP = 10045;
inline constexpr int Id_WSAEPFNOSUPPORT = 10046;
inline constexpr int Id_WSAEAFNOSUPPORT = 10047;
inline constexpr int Id_WSAEADDRINUSE = 10048;
inline constexpr int Id_WSAEADDRNOTAVAIL = 10049;
inline constexpr int Id_WSAENETDOWN = 10050;
inline constexpr int Id_WSAENETUNREACH = 10051;
inline constexpr int Id_WSAENETRESET = 10052;
inline constexpr int Id_WSAECONNABORTED = 10053;
inline constexpr int Id_WSAECONNRESET = 10054;
inline constexpr int Id_WSAENOBUFS = 10055;
inline constexpr int Id_WSAEISCONN = 10056;
inline constexpr int Id_WSAENOTCONN = 10057;
inline constexpr int Id_WSAESHUTDOWN = 10058;
inline constexpr int Id_WSAETOOMANYREFS = 10059;
inline constexpr int Id_WSAETIMEDOUT = 10060;
inline constexpr int Id_WSAECONNREFUSED = 10061;
inline constexpr int Id_WSAELOOP = 10062;
inline constexpr int Id_WSAENAMETOOLONG = 10063;
inline constexpr int Id_WSAEHOSTDOWN = 10064;
inline constexpr int Id_WSAEHOSTUNREACH = 10065;
inline constexpr int Id_WSAENOTEMPTY = 10066;
inline constexpr int Id_WSANOTINITIALISED = 10093;
inline constexpr int Id_WSAHOST_NOT_FOUND = 11001;
inline constexpr int Id_WSATRY_AGAIN = 11002;
inline constexpr int Id_WSANO_RECOVERY = 11003;

// Name lookups with a time limit that may wait for the resolver at once, in
// the whole process: each abandoned one keeps a thread until the resolver
// lets go of it, so a resolver that never answers must not gather threads
// without end.
inline constexpr int kMaxPendingLookups = 8;

// Messages of the socket layer's string table.
inline constexpr const char* RSSocketError = "Socket Error # %d\r\n%s";
inline constexpr const char* RSCannotAllocateSocket = "Cannot allocate socket.";
inline constexpr const char* RSSetSizeExceeded = "Set Size Exceeded.";
inline constexpr const char* RSWinsockInitializationError = "Winsock Initialization Error.";
inline constexpr const char* RSWS2LoadError = "Error on loading Winsock2 library (%s)";
inline constexpr const char* RSWS2CallError = "Error on call Winsock2 library function %s";
inline constexpr const char* RSCouldNotBindSocket = "Could not bind socket. Address and port are already in use.";
inline constexpr const char* RSInvalidPortRange = "Invalid Port Range (%d - %d)";
inline constexpr const char* RSCannotBindRange = "Can not bind in port range (%d - %d)";
inline constexpr const char* RSConnectionClosedGracefully = "Connection Closed Gracefully.";

// The platform's socket library could not be loaded or lacks a function.
class EIdWS2StubError : public EIdSocketError {
public:
    using EIdSocketError::EIdSocketError;
    const char* ClassName() const noexcept override { return "EIdWS2StubError"; }
};

// The text of a socket error number; empty for numbers without one.
std::string WSTranslateSocketErrorMsg(int errorNumber);
// "Socket Error # N" CR LF text: the message EIdSocketError carries.
std::string SocketErrorMessage(int errorNumber);
// Fills the "%d" placeholders of a string-table message in order.
std::string FormatIntMessage(const char* pattern, int first, int second);

class TIdStack {
public:
    TIdStack() = default;
    TIdStack(const TIdStack&) = delete;
    TIdStack& operator=(const TIdStack&) = delete;
    virtual ~TIdStack() = default;

    // --- platform calls (one each) ---------------------------------------
    // A new socket of the IPv4 family; raises EIdInvalidSocket on failure.
    virtual TIdStackSocketHandle CreateSocketHandle(int socketType, int protocol) = 0;
    // Empty ip binds to any address; port 0 to an ephemeral port.
    virtual int WSBind(TIdStackSocketHandle s, int family, const std::string& ip, int port) = 0;
    virtual int WSConnect(TIdStackSocketHandle s, int family, const std::string& ip, int port) = 0;
    virtual int WSListen(TIdStackSocketHandle s, int backlog) = 0;
    // The accepted socket, or Id_INVALID_SOCKET; ip and port name the peer.
    virtual TIdStackSocketHandle WSAccept(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int WSRecv(TIdStackSocketHandle s, void* buffer, int length, int flags) = 0;
    virtual int WSSend(TIdStackSocketHandle s, const void* buffer, int length, int flags) = 0;
    virtual int WSShutdown(TIdStackSocketHandle s, int how) = 0;
    virtual int WSCloseSocket(TIdStackSocketHandle s) = 0;
    virtual int WSGetSockName(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int WSGetPeerName(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int WSSetSockOpt(TIdStackSocketHandle s, int level, int optName, const void* value, int length) = 0;
    // Switches a socket between blocking and non-blocking calls.
    virtual int WSSetBlocking(TIdStackSocketHandle s, bool blocking) = 0;
    // The pending error of a socket (how a non-blocking connect ended), 0 for none.
    virtual int WSGetSocketError(TIdStackSocketHandle s) = 0;
    // The error number of the calling thread's last failed call.
    virtual int WSGetLastError() = 0;

    // --- operations built on them ----------------------------------------
    // Waits until a socket of a list is ready or timeoutMs passed
    // (IdTimeoutInfinite: no limit). Each given list is replaced by its
    // ready sockets. Returns the count of ready sockets, or -1 on error.
    int WSSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList, int timeoutMs);
    // "localhost" and IP texts resolve without a lookup; other names are
    // looked up and the first IPv4 address is returned as dotted text.
    // With a time limit (timeoutMs above 0) the lookup runs on a thread of
    // its own; one that has not answered in time is abandoned (its late
    // answer is dropped) and EIdSocketError 10060 is raised. While
    // kMaxPendingLookups are still waiting, another fails at once with
    // EIdSocketError 11002, as a resolver does that cannot answer now; one
    // whose thread the system cannot give fails with 10055. The
    // process-wide stack outlives such a lookup; any other stack must.
    std::string ResolveHost(const std::string& host, int timeoutMs = IdTimeoutInfinite);
    static bool IsIP(const std::string& text);
    // Dotted text to the four address bytes (first byte in the top 8 bits)
    // and back. A part that is not a number raises EConvertError.
    static std::uint32_t TranslateStringToTInAddr(const std::string& text);
    static std::string TranslateTInAddrToString(std::uint32_t address);

    // Success (false) for any result but Id_SOCKET_ERROR. On failure the
    // error number is fetched and stored; an ignored number answers true,
    // any other raises EIdSocketError.
    bool CheckForSocketError(int result, std::initializer_list<int> ignore = {});
    [[noreturn]] void RaiseSocketError(int errorNumber);
    int LastError() const { return mLastError.load(); }

    static std::uint16_t WSHToNs(std::uint16_t value);
    static std::uint16_t WSNToHs(std::uint16_t value) { return WSHToNs(value); }
    static std::uint32_t WSHToNL(std::uint32_t value);
    static std::uint32_t WSNToHL(std::uint32_t value) { return WSHToNL(value); }

protected:
    // The platform select on lists of at most Id_SELECT_SET_SIZE sockets.
    virtual int PlatformSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList,
                               int timeoutMs) = 0;
    // Name lookup for a text that is no IP: dotted text of the first IPv4
    // address, or empty with the error number in errorNumber.
    virtual std::string WSGetHostByName(const std::string& name, int& errorNumber) = 0;
    void SetLastError(int errorNumber) { mLastError.store(errorNumber); }

private:
    std::string LookUpWithin(const std::string& name, int timeoutMs, int& errorNumber);

    // Shared by every thread; atomic so that a connect on one thread and a
    // check on another never race on it.
    std::atomic<int> mLastError{0};
};

// Creates the platform's stack (defined by the platform unit).
std::unique_ptr<TIdStack> CreatePlatformStack();

// How the process-wide stack is made when its first client comes: tests put
// in a platform stack with calls of their own (a name lookup that never
// answers); an empty factory gives the platform's stack again.
using TIdStackFactory = std::function<std::unique_ptr<TIdStack>()>;
void SetStackFactory(TIdStackFactory factory);

// The process-wide stack; exists while at least one TIdStackClient does.
// Calling it with no client alive is a programming error and raises EIdException.
TIdStack& GStack();

// Counts one user of the stack: the first creates the stack, the last frees
// it, both under one process-wide lock. Every component of the client family
// and every socket object holds one, so the stack outlives them all.
class TIdStackClient {
public:
    TIdStackClient();
    ~TIdStackClient();
    TIdStackClient(const TIdStackClient&) = delete;
    TIdStackClient& operator=(const TIdStackClient&) = delete;
};

// The number of stack users alive (for tests of the stack's lifetime).
int StackClientCount();

} // namespace orlent
