#include "net/IdStack.h"

#include "base/AsciiText.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace orlent {

namespace {

struct ErrorText {
    int number;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {Id_WSAEINTR, "Interrupted system call."},
    {Id_WSAEBADF, "Bad file number."},
    {Id_WSAEACCES, "Access denied."},
    {Id_WSAEFAULT, "Bad address."},
    {Id_WSAEINVAL, "Invalid argument."},
    {Id_WSAEMFILE, "Too many open files."},
    {Id_WSAEWOULDBLOCK, "Operation would block. "},
    {Id_WSAEINPROGRESS, "Operation now in progress."},
    {Id_WSAEALREADY, "Operation already in progress."},
    {Id_WSAENOTSOCK, "Socket operation on non-socket."},
    {Id_WSAEDESTADDRREQ, "Destination address required."},
    {Id_WSAEMSGSIZE, "Message too long."},
    {Id_WSAEPROTOTYPE, "Protocol wrong type for socket."},
    {Id_WSAENOPROTOOPT, "Bad protocol option."},
    {Id_WSAEPROTONOSUPPORT, "Protocol not supported."},
    {Id_WSAESOCKTNOSUPPORT, "Socket type not supported."},
    {Id_WSAEOPNOTSUPP, "Operation not supported on socket."},
    {Id_WSAEPFNOSUPPORT, "Protocol family not supported."},
    {Id_WSAEAFNOSUPPORT, "Address family not supported by protocol family."},
    {Id_WSAEADDRINUSE, "Address already in use."},
    {Id_WSAEADDRNOTAVAIL, "Cannot assign requested address."},
    {Id_WSAENETDOWN, "Network is down."},
    {Id_WSAENETUNREACH, "Network is unreachable."},
    {Id_WSAENETRESET, "Net dropped connection or reset."},
    {Id_WSAECONNABORTED, "Software caused connection abort."},
    {Id_WSAECONNRESET, "Connection reset by peer."},
    {Id_WSAENOBUFS, "No buffer space available."},
    {Id_WSAEISCONN, "Socket is already connected."},
    {Id_WSAENOTCONN, "Socket is not connected."},
    {Id_WSAESHUTDOWN, "Cannot send or receive after socket is closed."},
    {Id_WSAETOOMANYREFS, "Too many references, cannot splice."},
    {Id_WSAETIMEDOUT, "Connection timed out."},
    {Id_WSAECONNREFUSED, "Connection refused."},
    {Id_WSAELOOP, "Too many levels of symbolic links."},
    {Id_WSAENAMETOOLONG, "File name too long."},
    {Id_WSAEHOSTDOWN, "Host is down."},
    {Id_WSAEHOSTUNREACH, "No route to host."},
    {Id_WSAENOTEMPTY, "Directory not empty"},
    {Id_WSAHOST_NOT_FOUND, "Host not found."},
    {Id_WSATRY_AGAIN, "Nonauthoritative host not found."},
    {Id_WSANO_RECOVERY, "This is a nonrecoverable error."},
};

constexpr int kMaxAddressPart = 255;
constexpr int kAddressParts = 4;
constexpr const char* kLocalhostIP = "127.0.0.1";

// Cuts text at the first "." like the runtime's Fetch: the part before it is
// returned and removed together with the dot; without a dot the whole text is
// the part and the rest becomes empty.
std::string FetchPart(std::string& rest)
{
    auto dot = rest.find('.');
    std::string part = rest.substr(0, dot);
    rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    return part;
}

// The four parts of a dotted text: three cut parts and the remainder.
std::vector<std::string> AddressParts(const std::string& text)
{
    std::vector<std::string> parts;
    std::string rest = text;
    for (int i = 0; i < kAddressParts - 1; ++i)
        parts.push_back(FetchPart(rest));
    parts.push_back(rest);
    return parts;
}


std::mutex& StackLock()
{
    // Created when the module initialises, before any client can exist.
    static std::mutex lock;
    return lock;
}

// Shared, so that a name lookup still waiting for the system's resolver
// keeps the stack it runs in alive after the last client, or the process's
// own finalisation, let go of it.
std::shared_ptr<TIdStack> gStack;
int gStackClients = 0;
TIdStackFactory gStackFactory;

// The process-wide stack when stack is that one; null for any other.
std::shared_ptr<TIdStack> SharedStack(const TIdStack* stack)
{
    std::lock_guard<std::mutex> guard(StackLock());
    return gStack.get() == stack ? gStack : nullptr;
}

// Lookups with a time limit whose thread has not yet ended.
std::atomic<int> gPendingLookups{0};

// Takes one of the kMaxPendingLookups places; false when none is free.
bool TakeLookupPlace()
{
    int pending = gPendingLookups.load();
    do {
        if (pending >= kMaxPendingLookups)
            return false;
    } while (!gPendingLookups.compare_exchange_weak(pending, pending + 1));
    return true;
}

// One lookup's answer, shared by the thread that waits for the resolver and
// the caller, who may have stopped waiting for it.
struct TLookup {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::string ip;
    int error = 0;
    std::exception_ptr failure;
};

} // namespace

std::string WSTranslateSocketErrorMsg(int errorNumber)
{
    for (const auto& entry : kErrorTexts)
        if (entry.number == errorNumber)
            return entry.text;
    return {};
}

std::string FormatIntMessage(const char* pattern, int first, int second)
{
    std::string out(pattern);
    for (int value : {first, second}) {
        auto at = out.find("%d");
        if (at == std::string::npos)
            break;
        out.replace(at, 2, std::to_string(value));
    }
    return out;
}

std::string SocketErrorMessage(int errorNumber)
{
    std::string head = FormatIntMessage(RSSocketError, errorNumber, 0);
    return FormatMessageText(head, WSTranslateSocketErrorMsg(errorNumber));
}

int TIdStack::WSSelect(TIdSocketList* readList, TIdSocketList* writeList, TIdSocketList* errorList, int timeoutMs)
{
    for (const TIdSocketList* list : {readList, writeList, errorList})
        if (list && list->size() > Id_SELECT_SET_SIZE)
            throw EIdStackSetSizeExceeded(RSSetSizeExceeded);
    return PlatformSelect(readList, writeList, errorList, timeoutMs);
}

bool TIdStack::IsIP(const std::string& text)
{
    for (const auto& part : AddressParts(text)) {
        int value;
        if (!TryStrToInt(part, value) || value < 0 || value > kMaxAddressPart)
            return false;
    }
    return true;
}

std::string TIdStack::ResolveHost(const std::string& host, int timeoutMs)
{
    if (SameText(host, "LOCALHOST"))
        return kLocalhostIP;
    if (IsIP(host))
        return host;
    int error = 0;
    std::string ip = timeoutMs > 0 ? LookUpWithin(host, timeoutMs, error) : WSGetHostByName(host, error);
    if (ip.empty()) {
        error = error != 0 ? error : Id_WSAHOST_NOT_FOUND;
        SetLastError(error);
        RaiseSocketError(error);
    }
    return ip;
}

// The system's resolver has no time limit of its own: a broken one, or a
// network that swallows its questions, would hold the caller for as long as
// it likes. The lookup runs on a thread the caller can stop waiting for.
std::string TIdStack::LookUpWithin(const std::string& name, int timeoutMs, int& errorNumber)
{
    if (!TakeLookupPlace()) {
        errorNumber = Id_WSATRY_AGAIN;
        return {};
    }
    std::shared_ptr<TLookup> lookup;
    try {
        lookup = std::make_shared<TLookup>();
        std::shared_ptr<TIdStack> kept = SharedStack(this);
        TIdStack* stack = kept ? kept.get() : this;
        std::thread([stack, kept, lookup, name] {
            int error = 0;
            std::string ip;
            std::exception_ptr failure;
            try {
                ip = stack->WSGetHostByName(name, error);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> guard(lookup->lock);
                lookup->ip = std::move(ip);
                lookup->error = error;
                lookup->failure = failure;
                lookup->done = true;
                lookup->answered.notify_all();
            }
            --gPendingLookups;
        }).detach();
    } catch (const std::exception&) {
        // No thread (or no memory) for the lookup: a failure of this one
        // request, never of the program.
        --gPendingLookups;
        errorNumber = Id_WSAENOBUFS;
        return {};
    }
    std::unique_lock<std::mutex> guard(lookup->lock);
    if (!lookup->answered.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return lookup->done; })) {
        errorNumber = Id_WSAETIMEDOUT;
        return {};
    }
    if (lookup->failure)
        std::rethrow_exception(lookup->failure);
    errorNumber = lookup->error;
    return lookup->ip;
}

std::uint32_t TIdStack::TranslateStringToTInAddr(const std::string& text)
{
    std::uint32_t address = 0;
    for (const auto& part : AddressParts(text)) {
        int value;
        if (!TryStrToInt(part, value))
            throw EConvertError(FormatMessageText(SInvalidInteger, part));
        address = (address << 8) | (static_cast<std::uint32_t>(value) & 0xFF);
    }
    return address;
}

std::string TIdStack::TranslateTInAddrToString(std::uint32_t address)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty())
            text += '.';
        text += std::to_string((address >> shift) & 0xFF);
    }
    return text;
}

bool TIdStack::CheckForSocketError(int result, std::initializer_list<int> ignore)
{
    if (result != Id_SOCKET_ERROR)
        return false;
    int error = WSGetLastError();
    SetLastError(error);
    for (int ignored : ignore)
        if (ignored == error)
            return true;
    RaiseSocketError(error);
}

void TIdStack::RaiseSocketError(int errorNumber)
{
    throw EIdSocketError(errorNumber, SocketErrorMessage(errorNumber));
}

std::uint16_t TIdStack::WSHToNs(std::uint16_t value)
{
    unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    std::uint16_t out;
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

std::uint32_t TIdStack::WSHToNL(std::uint32_t value)
{
    unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                              static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    std::uint32_t out;
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

TIdStack& GStack()
{
    std::lock_guard<std::mutex> guard(StackLock());
    if (!gStack)
        throw EIdException("The socket stack is used while no client holds it");
    return *gStack;
}

TIdStackClient::TIdStackClient()
{
    std::lock_guard<std::mutex> guard(StackLock());
    if (gStackClients == 0)
        gStack = gStackFactory ? gStackFactory() : CreatePlatformStack(); // may raise: then nobody was counted
    ++gStackClients;
}

TIdStackClient::~TIdStackClient()
{
    std::lock_guard<std::mutex> guard(StackLock());
    if (--gStackClients == 0)
        gStack.reset();
}

void SetStackFactory(TIdStackFactory factory)
{
    std::lock_guard<std::mutex> guard(StackLock());
    gStackFactory = std::move(factory);
}

int StackClientCount()
{
    std::lock_guard<std::mutex> guard(StackLock());
    return gStackClients;
}

} // namespace orlent
