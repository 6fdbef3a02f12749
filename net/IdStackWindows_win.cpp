/*
 * Implements the Windows socket stack by calling the socket library only through function pointers
 * looked up by name in a module loaded at run time. Each stack's constructor runs
 * LoadAndStartLibrary, which loads the module and starts the library once per process under a
 * shared lock. Each WinsockFunction finds its pointer on its first call and caches it atomically.
 * The stack methods cast the abstract handle to a SOCKET, build or read IPv4 addresses, and pass
 * the library's result back unchanged, so callers fetch error numbers through WSGetLastError.
 * PlatformSelect fills and reads the fd_set arrays itself.
 */
#include "net/IdStackWindows.h"

// Types and constants only: every call goes through a pointer looked up by name.
#include <winsock2.h>
#include <windows.h>

// After winsock2.h: its s_addr macro must be seen by the address helpers.
#include "net/IdSockAddr.h"

#include "base/ProcAddress_win.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace orlent {

namespace {

// The version asked of WSAStartup in LoadAndStartLibrary.
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

// The loaded library, shared by every stack of the process; it stays started
// until the process ends, and finalisation cleans it up.
struct WinsockLibrary {
    // Held only while loading and starting; module and started change nowhere else.
    std::mutex lock;
    HMODULE module = nullptr;
    bool started = false;
    ~WinsockLibrary();
};

// A function-local static: built on the first call and destroyed at process exit, where its
// destructor runs WSACleanup if startup succeeded.
WinsockLibrary& Library()
{
    static WinsockLibrary library;
    return library;
}

template <typename Fn>
Fn LookUp(const char* name)
{
    // A name the module lacks raises EIdWS2StubError with Id_WSANOTINITIALISED, so a library
    // missing one function fails only when that function is first needed.
    const Fn fn = ProcAddressOf<Fn>(Library().module, name);
    if (!fn)
        throw EIdWS2StubError(Id_WSANOTINITIALISED, FormatMessageText(RSWS2CallError, name));
    return fn;
}

// One library function, looked up on its first call.
template <typename Fn>
class WinsockFunction {
public:
    explicit constexpr WinsockFunction(const char* name) : mName(name) {}
    // Returns the pointer rather than calling it, so a call site reads fnSend()(...): the first
    // parentheses fetch the function, the second call it.
    Fn operator()()
    {
        Fn fn = mFn.load();
        // Two threads calling first at once may both look the name up; each stores the address
        // found for the same name.
        if (!fn) {
            fn = LookUp<Fn>(mName);
            mFn.store(fn);
        }
        return fn;
    }

private:
    const char* mName;
    std::atomic<Fn> mFn{nullptr};
};

// The pointer type comes from the declaration in winsock2.h and the looked-up name is the
// stringised identifier, so fnBind is typed like ::bind and looks up "bind".
#define ORLENT_WS2_FUNCTION(var, name) WinsockFunction<decltype(&::name)> var{#name}
ORLENT_WS2_FUNCTION(fnWSAStartup, WSAStartup);
ORLENT_WS2_FUNCTION(fnWSACleanup, WSACleanup);
ORLENT_WS2_FUNCTION(fnWSAGetLastError, WSAGetLastError);
ORLENT_WS2_FUNCTION(fnSocket, socket);
ORLENT_WS2_FUNCTION(fnBind, bind);
ORLENT_WS2_FUNCTION(fnConnect, connect);
ORLENT_WS2_FUNCTION(fnListen, listen);
ORLENT_WS2_FUNCTION(fnAccept, accept);
ORLENT_WS2_FUNCTION(fnRecv, recv);
ORLENT_WS2_FUNCTION(fnSend, send);
ORLENT_WS2_FUNCTION(fnSelect, select);
ORLENT_WS2_FUNCTION(fnShutdown, shutdown);
ORLENT_WS2_FUNCTION(fnCloseSocket, closesocket);
ORLENT_WS2_FUNCTION(fnGetSockName, getsockname);
ORLENT_WS2_FUNCTION(fnGetPeerName, getpeername);
ORLENT_WS2_FUNCTION(fnGetHostByName, gethostbyname);
ORLENT_WS2_FUNCTION(fnSetSockOpt, setsockopt);
ORLENT_WS2_FUNCTION(fnGetSockOpt, getsockopt);
ORLENT_WS2_FUNCTION(fnIoctlSocket, ioctlsocket);
#undef ORLENT_WS2_FUNCTION

// Cleanup runs only when the single WSAStartup succeeded, which keeps the two calls paired.
WinsockLibrary::~WinsockLibrary()
{
    if (started)
        fnWSACleanup()();
}

std::string SystemErrorText(DWORD error)
{
    char* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate text, which LocalFree releases. On
    // failure the length is 0 and text stays null, so out is empty.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out(text ? text : "", length);
    if (text)
        LocalFree(text);
    // Trailing CR, LF and spaces are stripped so the text can follow ": " in the load error.
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

void LoadAndStartLibrary()
{
    auto& library = Library();
    // The lock ensures that stacks made at the same time load and start the library once.
    std::lock_guard<std::mutex> guard(library.lock);
    if (!library.module) {
        library.module = LoadLibraryA(WINSOCK2_DLL);
        if (!library.module) {
            // Read before FormatMessageText can overwrite the thread's last error.
            DWORD error = GetLastError();
            std::string message = FormatMessageText(RSWS2LoadError, WINSOCK2_DLL);
            if (error != 0)
                message += ": " + SystemErrorText(error);
            throw EIdWS2StubError(static_cast<int>(error), message);
        }
        // Looked up now: a first lookup right after a failed call could
        // disturb the very error number it is meant to fetch.
        fnWSAGetLastError();
    }
    if (!library.started) {
        WSADATA data{};
        // A nonzero result leaves started false, so the next stack retries startup on the module
        // that is already loaded.
        if (fnWSAStartup()(kWinsockVersion, &data) != 0)
            throw EIdStackInitializationFailed(RSWinsockInitializationError);
        library.started = true;
    }
}

SOCKET Sock(TIdStackSocketHandle s)
{
    return static_cast<SOCKET>(s);
}

// Always builds an IPv4 address; the family arguments of WSBind and WSConnect are ignored.
sockaddr_in MakeAddress(const std::string& ip, int port) { return MakeSockAddrIn<sockaddr_in>(ip, port, AF_INET); }

void ReadAddress(const sockaddr_in& address, std::string& ip, int& port) { ReadSockAddrIn(address, ip, port); }

template <typename Call>
int ReadName(Call call, TIdStackSocketHandle s, std::string& ip, int& port)
{
    // length is in/out for the library. On failure ip and port are left untouched and the
    // library's result is returned.
    sockaddr_in address{};
    int length = sizeof address;
    int result = call(Sock(s), reinterpret_cast<sockaddr*>(&address), &length);
    if (result == 0)
        ReadAddress(address, ip, port);
    return result;
}

// The fd_set is filled and read by hand: its helper macros would call into
// the library without going through the lookup.
void FillSet(fd_set& set, const TIdSocketList* list)
{
    // The count restarts at zero and handles are stored in list order; a null list leaves the set
    // empty.
    set.fd_count = 0;
    if (list)
        for (auto s : *list)
            set.fd_array[set.fd_count++] = Sock(s);
}

// Replaces the list with the sockets select left in the set, so afterwards each list holds only
// the ready handles. A null list is skipped.
void KeepReady(TIdSocketList* list, const fd_set& set)
{
    if (!list)
        return;
    list->clear();
    for (u_int i = 0; i < set.fd_count; ++i)
        list->push_back(static_cast<TIdStackSocketHandle>(set.fd_array[i]));
}

} // namespace

TIdStackWindows::TIdStackWindows()
{
    LoadAndStartLibrary();
}

TIdStackSocketHandle TIdStackWindows::CreateSocketHandle(int socketType, int protocol)
{
    // The family is always AF_INET, matching MakeAddress.
    SOCKET s = fnSocket()(AF_INET, socketType, protocol);
    if (s == INVALID_SOCKET)
        throw EIdInvalidSocket(RSCannotAllocateSocket);
    return static_cast<TIdStackSocketHandle>(s);
}

int TIdStackWindows::WSBind(TIdStackSocketHandle s, int, const std::string& ip, int port)
{
    sockaddr_in address = MakeAddress(ip, port);
    return fnBind()(Sock(s), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int TIdStackWindows::WSConnect(TIdStackSocketHandle s, int, const std::string& ip, int port)
{
    sockaddr_in address = MakeAddress(ip, port);
    return fnConnect()(Sock(s), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int TIdStackWindows::WSListen(TIdStackSocketHandle s, int backlog)
{
    return fnListen()(Sock(s), backlog);
}

TIdStackSocketHandle TIdStackWindows::WSAccept(TIdStackSocketHandle s, std::string& ip, int& port)
{
    sockaddr_in address{};
    int length = sizeof address;
    SOCKET accepted = fnAccept()(Sock(s), reinterpret_cast<sockaddr*>(&address), &length);
    // On failure ip and port are unchanged; the error is read through WSGetLastError.
    if (accepted == INVALID_SOCKET)
        return Id_INVALID_SOCKET;
    ReadAddress(address, ip, port);
    return static_cast<TIdStackSocketHandle>(accepted);
}

int TIdStackWindows::WSRecv(TIdStackSocketHandle s, void* buffer, int length, int flags)
{
    return fnRecv()(Sock(s), static_cast<char*>(buffer), length, flags);
}

int TIdStackWindows::WSSend(TIdStackSocketHandle s, const void* buffer, int length, int flags)
{
    return fnSend()(Sock(s), static_cast<const char*>(buffer), length, flags);
}

int TIdStackWindows::WSShutdown(TIdStackSocketHandle s, int how)
{
    return fnShutdown()(Sock(s), how);
}

int TIdStackWindows::WSCloseSocket(TIdStackSocketHandle s)
{
    return fnCloseSocket()(Sock(s));
}

int TIdStackWindows::WSGetSockName(TIdStackSocketHandle s, std::string& ip, int& port)
{
    return ReadName(fnGetSockName(), s, ip, port);
}

int TIdStackWindows::WSGetPeerName(TIdStackSocketHandle s, std::string& ip, int& port)
{
    return ReadName(fnGetPeerName(), s, ip, port);
}

int TIdStackWindows::WSSetSockOpt(TIdStackSocketHandle s, int level, int optName, const void* value, int length)
{
    return fnSetSockOpt()(Sock(s), level, optName, static_cast<const char*>(value), length);
}

int TIdStackWindows::WSSetBlocking(TIdStackSocketHandle s, bool blocking)
{
    // FIONBIO switches non-blocking mode on for a nonzero value, so blocking true passes 0.
    u_long nonBlocking = blocking ? 0 : 1;
    return fnIoctlSocket()(Sock(s), static_cast<long>(FIONBIO), &nonBlocking);
}

int TIdStackWindows::WSGetSocketError(TIdStackSocketHandle s)
{
    int error = 0;
    int length = sizeof error;
    // If the SO_ERROR query itself fails, the library's last error is returned instead of the
    // socket's error.
    if (fnGetSockOpt()(Sock(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        return WSGetLastError();
    return error;
}

int TIdStackWindows::WSGetLastError()
{
    return fnWSAGetLastError()();
}

int TIdStackWindows::PlatformSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList,
                                    int timeoutMs)
{
    // No zeroing is needed: FillSet sets fd_count before any entry is read.
    fd_set readSet, writeSet, errorSet;
    FillSet(readSet, readList);
    FillSet(writeSet, writeList);
    FillSet(errorSet, errorList);
    timeval time{};
    timeval* wait = nullptr;
    // Example: 2500 ms gives tv_sec 2 and tv_usec 500000. A negative value other than
    // IdTimeoutInfinite becomes 0, a poll. IdTimeoutInfinite passes a null timeval, which waits
    // without limit.
    if (timeoutMs != IdTimeoutInfinite) {
        int ms = timeoutMs < 0 ? 0 : timeoutMs;
        time.tv_sec = ms / 1000;
        time.tv_usec = (ms % 1000) * 1000;
        wait = &time;
    }
    // Winsock ignores the first argument. A list that is null passes a null set.
    int result = fnSelect()(0, readList ? &readSet : nullptr, writeList ? &writeSet : nullptr,
                            errorList ? &errorSet : nullptr, wait);
    // On error the lists keep their old contents.
    if (result == SOCKET_ERROR)
        return Id_SOCKET_ERROR;
    KeepReady(readList, readSet);
    KeepReady(writeList, writeSet);
    KeepReady(errorList, errorSet);
    return result;
}

std::string TIdStackWindows::WSGetHostByName(const std::string& name, int& errorNumber)
{
    const hostent* answer = fnGetHostByName()(name.c_str());
    // Only the first IPv4 address is used. A non-IPv4 answer or an empty address list reports
    // Id_WSAHOST_NOT_FOUND; a null answer takes the library's error.
    if (!answer || answer->h_addrtype != AF_INET || !answer->h_addr_list || !answer->h_addr_list[0]) {
        errorNumber = answer ? Id_WSAHOST_NOT_FOUND : WSGetLastError();
        return {};
    }
    in_addr address{};
    std::memcpy(&address, answer->h_addr_list[0], sizeof address);
    // s_addr is in network byte order and goes through WSNToHL before being formatted.
    return TranslateTInAddrToString(WSNToHL(address.s_addr));
}

std::unique_ptr<TIdStack> CreatePlatformStack()
{
    return std::make_unique<TIdStackWindows>();
}

} // namespace orlent
