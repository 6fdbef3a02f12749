/*
 * Wraps one socket handle and its local and peer addresses, and every call goes through the
 * process-wide stack. A client calls AllocateSocket, then Bind, SetPeer and Connect; a server
 * calls Listen and then Accept into another object. CloseSocket ends either one and clears the
 * addresses. The handle and its allocated flag are atomics that CloseSocket swaps out before it
 * touches the socket.
 */
#include "net/IdSocketHandle.h"

namespace orlent {

TIdSocketHandle::TIdSocketHandle() = default;

TIdSocketHandle::~TIdSocketHandle()
{
    CloseSocket();
}

// Forgets the handle without closing it. resetLocal false keeps the local IP and Port for the next
// bind.
void TIdSocketHandle::Reset(bool resetLocal)
{
    mHandleAllocated = false;
    mHandle = Id_INVALID_SOCKET;
    if (resetLocal) {
        IP.clear();
        Port = 0;
    }
    PeerIP.clear();
    PeerPort = 0;
}

void TIdSocketHandle::AllocateSocket(int socketType, int protocol)
{
    CloseSocket();
    if (HandleAllocated())
        Reset();
    mHandle = GStack().CreateSocketHandle(socketType, protocol);
    mHandleAllocated = true;
}

void TIdSocketHandle::CloseSocket(bool resetLocal)
{
    // The flag goes first, so that nobody uses a socket that is being closed.
    if (!mHandleAllocated.exchange(false))
        return;
    TIdStack& stack = GStack();
    TIdStackSocketHandle handle = mHandle.exchange(Id_INVALID_SOCKET);
    // The results of shutdown and close are not checked.
    stack.WSShutdown(handle, Id_SD_Send);
    stack.WSCloseSocket(handle);
    Reset(resetLocal);
}

bool TIdSocketHandle::TryBind(int port)
{
    TIdStack& stack = GStack();
    return !stack.CheckForSocketError(stack.WSBind(Handle(), Id_PF_INET, IP, port), {Id_WSAEADDRINUSE});
}

void TIdSocketHandle::Bind()
{
    for (int port : {Port, ClientPortMin, ClientPortMax})
        CheckPort(port);
    // A single bind is made when a port is given or the range is incomplete; port 0 lets the
    // system choose.
    if (Port != 0 || ClientPortMin == 0 || ClientPortMax == 0) {
        if (!TryBind(Port))
            throw EIdCouldNotBindSocket(RSCouldNotBindSocket);
    } else {
        if (ClientPortMax < ClientPortMin)
            throw EIdInvalidPortRange(FormatIntMessage(RSInvalidPortRange, ClientPortMin, ClientPortMax));
        bool bound = false;
        // The range is tried from the top down: Min 5000 and Max 5002 tries 5002, 5001, then 5000.
        // Only "address in use" moves on to the next port, and any other error raises from
        // TryBind.
        for (int port = ClientPortMax; port >= ClientPortMin && !bound; --port)
            bound = TryBind(port);
        if (!bound)
            throw EIdCanNotBindPortInRange(FormatIntMessage(RSCannotBindRange, ClientPortMin, ClientPortMax));
    }
    // Reads back the port actually bound, which matters when it was ephemeral.
    UpdateBindingLocal();
}

void TIdSocketHandle::CheckPort(int port)
{
    // An address holds 16 bits of port; a larger number must not wrap round
    // to some other port.
    if (port < 0 || port > Id_MAX_PORT)
        GStack().RaiseSocketError(Id_WSAEADDRNOTAVAIL);
}

void TIdSocketHandle::SetPeer(const std::string& ip, int port)
{
    PeerIP = ip;
    PeerPort = port;
}

int TIdSocketHandle::Connect(int family)
{
    CheckPort(PeerPort);
    // A failure is returned to the caller instead of being raised, and the addresses are then left
    // as they were.
    int result = GStack().WSConnect(Handle(), family, PeerIP, PeerPort);
    if (result != Id_SOCKET_ERROR) {
        UpdateBindingLocal();
        UpdateBindingPeer();
    }
    return result;
}

void TIdSocketHandle::UpdateBindingLocal()
{
    GStack().WSGetSockName(Handle(), IP, Port);
}

void TIdSocketHandle::UpdateBindingPeer()
{
    GStack().WSGetPeerName(Handle(), PeerIP, PeerPort);
}

void TIdSocketHandle::Listen(int backlog)
{
    TIdStack& stack = GStack();
    stack.CheckForSocketError(stack.WSListen(Handle(), backlog));
}

bool TIdSocketHandle::Accept(TIdSocketHandle& accepted)
{
    // Any socket that accepted already holds is closed first, so it is never leaked by being
    // overwritten.
    accepted.CloseSocket();
    std::string ip;
    int port = 0;
    TIdStackSocketHandle handle = GStack().WSAccept(Handle(), ip, port);
    if (handle == Id_INVALID_SOCKET)
        return false;
    accepted.mHandle = handle;
    accepted.mHandleAllocated = true;
    accepted.SetPeer(ip, port);
    // The peer comes from the accept itself; only the local end has to be read back.
    accepted.UpdateBindingLocal();
    return true;
}

bool TIdSocketHandle::Readable(int msec)
{
    if (!HandleAllocated())
        throw EIdConnClosedGracefully(RSConnectionClosedGracefully);
    TIdStack& stack = GStack();
    TIdSocketList readList{Handle()};
    int result = stack.WSSelect(&readList, nullptr, nullptr, msec);
    // A failed wait is the socket's error, not a time-out.
    stack.CheckForSocketError(result);
    // With a single socket in the set, 1 means it is ready, and 0 means the wait ran out.
    return result == 1;
}

int TIdSocketHandle::Recv(void* buffer, int length)
{
    TIdStack& stack = GStack();
    int result = stack.WSRecv(Handle(), buffer, length, 0);
    // The error number is fetched right after the failure, before any later stack call can replace
    // it.
    if (result == Id_SOCKET_ERROR)
        mLastError = stack.WSGetLastError();
    return result;
}

int TIdSocketHandle::Send(const void* buffer, int length)
{
    TIdStack& stack = GStack();
    int result = stack.WSSend(Handle(), buffer, length, 0);
    if (result == Id_SOCKET_ERROR)
        mLastError = stack.WSGetLastError();
    return result;
}

} // namespace orlent
