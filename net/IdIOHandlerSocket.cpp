#include "net/IdIOHandlerSocket.h"

#include <chrono>
#include <thread>

namespace orlent {

namespace {

// What is left of a limit of limitMs that began at start; never below 0.
int RemainingMs(std::chrono::steady_clock::time_point start, int limitMs)
{
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return spent.count() >= limitMs ? 0 : limitMs - static_cast<int>(spent.count());
}

} // namespace

TIdIOHandlerSocket::~TIdIOHandlerSocket()
{
    Close();
}

void TIdIOHandlerSocket::Open()
{
    if (mBinding)
        mBinding->CloseSocket();
    else
        mBinding = std::make_unique<TIdSocketHandle>();
}

void TIdIOHandlerSocket::Close()
{
    if (mBinding)
        mBinding->CloseSocket();
}

bool TIdIOHandlerSocket::Connected()
{
    return mBinding && mBinding->HandleAllocated();
}

bool TIdIOHandlerSocket::Readable(int msec)
{
    if (!mBinding)
        throw EIdConnClosedGracefully(RSConnectionClosedGracefully);
    return mBinding->Readable(msec);
}

int TIdIOHandlerSocket::Recv(void* buffer, int length)
{
    return mBinding ? mBinding->Recv(buffer, length) : 0;
}

int TIdIOHandlerSocket::Send(const void* buffer, int length)
{
    return mBinding ? mBinding->Send(buffer, length) : 0;
}

int TIdIOHandlerSocket::LastError()
{
    return mBinding ? mBinding->LastError() : 0;
}

void TIdIOHandlerSocket::ConnectClient(const std::string& host, int port, const TIdBoundSettings& bound, int timeout)
{
    if (!mBinding)
        Open();
    TIdSocketHandle& binding = *mBinding;
    TIdStack& stack = GStack();
    TIdSocketHandle::CheckPort(port);
    binding.AllocateSocket(Id_SOCK_STREAM, Id_IPPROTO_IP);
    binding.IP = bound.IP;
    binding.Port = bound.Port;
    binding.ClientPortMin = bound.PortMin;
    binding.ClientPortMax = bound.PortMax;
    binding.Bind();
    if (!TIdStack::IsIP(host))
        DoStatus(hsResolving, host);
    // A time limit covers the name lookup and the connect together: the
    // caller waits for "connecting", whatever part of it hangs.
    const bool limited = timeout > 0;
    const auto start = std::chrono::steady_clock::now();
    binding.SetPeer(stack.ResolveHost(host, limited ? timeout : IdTimeoutInfinite), port);
    if (!UseNagle) {
        int on = 1;
        stack.CheckForSocketError(stack.WSSetSockOpt(binding.Handle(), Id_IPPROTO_TCP, Id_TCP_NODELAY, &on, sizeof on));
    }
    DoStatus(hsConnecting, binding.PeerIP);
    if (timeout == IdTimeoutDefault || timeout == 0)
        stack.CheckForSocketError(binding.Connect());
    else
        TimedConnect(limited ? RemainingMs(start, timeout) : timeout);
}

bool TIdIOHandlerSocket::ConnectFinished(int& error)
{
    TIdStack& stack = GStack();
    TIdSocketList writeList{mBinding->Handle()};
    TIdSocketList errorList{mBinding->Handle()};
    // A failed connect shows as writable on some systems and as an
    // exceptional condition on others.
    int ready = stack.WSSelect(nullptr, &writeList, &errorList, 0);
    if (ready == Id_SOCKET_ERROR) {
        error = stack.WSGetLastError();
        return true;
    }
    if (ready == 0)
        return false;
    error = stack.WSGetSocketError(mBinding->Handle());
    return true;
}

// The connect runs without blocking while this thread looks at it once per
// step, so a refused connect is noticed at the end of the first step and a
// connect that never ends is given up after the time limit, with its socket
// closed. No second thread ever touches the socket.
void TIdIOHandlerSocket::TimedConnect(int timeout)
{
    TIdSocketHandle& binding = *mBinding;
    TIdStack& stack = GStack();
    stack.CheckForSocketError(stack.WSSetBlocking(binding.Handle(), false));
    int error = 0;
    bool finished = false;
    if (stack.WSConnect(binding.Handle(), Id_PF_INET, binding.PeerIP, binding.PeerPort) == Id_SOCKET_ERROR) {
        error = stack.WSGetLastError();
        finished = error != Id_WSAEWOULDBLOCK && error != Id_WSAEINPROGRESS;
    } else {
        finished = true;
    }
    int remaining = timeout;
    for (;;) {
        bool lastStep = timeout != IdTimeoutInfinite && remaining <= IdConnectStepMs;
        int step = lastStep ? remaining : IdConnectStepMs;
        if (step > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
        if (!finished)
            finished = ConnectFinished(error);
        if (finished || lastStep)
            break;
        if (timeout != IdTimeoutInfinite)
            remaining -= step;
    }
    if (!finished) {
        binding.CloseSocket();
        throw EIdConnectTimeout(RSConnectTimeout);
    }
    if (error != 0)
        throw EIdConnectException(SocketErrorMessage(error));
    stack.CheckForSocketError(stack.WSSetBlocking(binding.Handle(), true));
    binding.UpdateBindingLocal();
    binding.UpdateBindingPeer();
}

} // namespace orlent
