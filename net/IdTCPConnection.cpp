/*
 * Implements a buffered blocking TCP connection, and the client that connects it, over a
 * TIdIOHandler. Every read goes through ReadFromStack. It waits for readability, receives up to
 * RecvBufferSize bytes into a reused scratch buffer, passes them through the intercept and ASCII
 * filter into the input buffer, and sets mClosedGracefully when a receive returns 0. ReadLn,
 * ReadString and ReadStream then take bytes from that buffer. CheckForDisconnect turns the flag
 * into closing the socket and, when asked, into EIdConnClosedGracefully. Writes go through
 * WriteBuffer, either into the optional write buffer or to SendBytes.
 */
#include "net/IdTCPConnection.h"

#include "net/IdIOHandlerSocket.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace orlent {

namespace {

// The most an until-close read takes, as a 32-bit count.
constexpr std::int64_t kUntilCloseLimit = INT32_MAX;
// The peer-close check waits this long for a receive.
constexpr int kGracefulCheckMs = 1;
// With ASCIIFilter each received byte loses its high bit, e.g. 0xE9 becomes 0x69.
constexpr unsigned char kAsciiMask = 0x7F;

// On a failed receive only these two errors close the socket; a failed send also closes it on
// Id_WSAECONNRESET.
bool ClosesSocket(int error)
{
    return error == Id_WSAESHUTDOWN || error == Id_WSAECONNABORTED;
}

} // namespace

TIdTCPConnection::TIdTCPConnection()
{
    // Read progress is counted as bytes leave the input buffer (Extract, Remove), not as they
    // arrive.
    mInputBuffer.OnRemoved = [this](std::int64_t count) { DoWork(wmRead, count); };
}

TIdTCPConnection::~TIdTCPConnection()
{
    // The socket is closed even when the handler belongs to the caller; an owned handler is then
    // freed with mOwnedIOHandler.
    if (mIOHandler)
        mIOHandler->Close();
}

void TIdTCPConnection::SetIOHandler(TIdIOHandler* handler)
{
    // Passing the current handler again is a no-op, so a handler the connection owns is not freed
    // while it stays in use.
    if (handler == mIOHandler)
        return;
    // Any owned handler is freed; the new handler stays the caller's.
    mOwnedIOHandler.reset();
    mIOHandler = handler;
}

void TIdTCPConnection::SetOwnedIOHandler(std::unique_ptr<TIdIOHandler> handler)
{
    mOwnedIOHandler = std::move(handler);
    mIOHandler = mOwnedIOHandler.get();
}

// Run before each connect so bytes and a close flag from the previous connection do not carry
// over.
void TIdTCPConnection::ResetInput()
{
    mInputBuffer.Clear();
    mClosedGracefully = false;
}

void TIdTCPConnection::DoOnDisconnected()
{
    if (OnDisconnected)
        OnDisconnected(*this);
}

void TIdTCPConnection::DisconnectSocket()
{
    if (!mIOHandler)
        return;
    // Set before closing, so CheckForDisconnect and ReadFromStack treat this side's close like the
    // peer's.
    mClosedGracefully = true;
    if (Intercept)
        Intercept->Disconnect();
    mIOHandler->Close();
}

void TIdTCPConnection::Disconnect()
{
    DoStatus(hsDisconnecting);
    DisconnectSocket();
    // Only an owned handler is dropped. A caller's handler stays set, so later reads see a closed
    // socket and report the close, not "Not Connected".
    if (mOwnedIOHandler) {
        mIOHandler = nullptr;
        mOwnedIOHandler.reset();
    }
    DoOnDisconnected();
    DoStatus(hsDisconnected);
}

void TIdTCPConnection::CheckForDisconnect(bool raise, bool ignoreBuffer)
{
    bool disconnected = false;
    // Example: the peer closed and the socket is still open, so it is closed here and the events
    // fire. Later calls find Connected() false and fire nothing again.
    if (mClosedGracefully) {
        // Without a handler (after Disconnect) reads fail with "Not Connected" instead.
        if (mIOHandler) {
            if (mIOHandler->Connected()) {
                DisconnectSocket();
                DoStatus(hsDisconnected);
                DoOnDisconnected();
            }
            disconnected = true;
        }
    } else {
        // Without the flag, only a handler that exists and reports no socket counts as
        // disconnected.
        disconnected = mIOHandler && !mIOHandler->Connected();
    }
    // With bytes buffered and ignoreBuffer false nothing is raised, so callers can drain the
    // buffer first.
    if (disconnected && raise && (mInputBuffer.Size() == 0 || ignoreBuffer))
        throw EIdConnClosedGracefully(RSConnectionClosedGracefully);
}

bool TIdTCPConnection::Connected()
{
    CheckForDisconnect(false, false);
    return mIOHandler && mIOHandler->Connected();
}

void TIdTCPConnection::CheckForGracefulDisconnect(bool raise)
{
    // raiseOnTimeout is false, so a silent peer returns -1. A close that arrives is noticed and,
    // with raise, may throw.
    ReadFromStack(raise, kGracefulCheckMs, false);
}

void TIdTCPConnection::RaiseSocketError(int error)
{
    throw EIdSocketError(error, SocketErrorMessage(error));
}

void TIdTCPConnection::HandleRecvError()
{
    // Called only after Recv returned less than 0. Any other error raises EIdSocketError and
    // leaves the socket open.
    int error = mIOHandler->LastError();
    if (!ClosesSocket(error))
        RaiseSocketError(error);
    mIOHandler->Close();
    // With bytes still buffered the close counts like the peer's: they can be read first.
    if (mInputBuffer.Size() == 0)
        RaiseSocketError(error);
}

void TIdTCPConnection::AppendReceived(int count)
{
    // The fast path copies straight from the scratch buffer. Otherwise a copy is made so the
    // intercept can change its length, and the filter runs after the intercept.
    if (!Intercept && !ASCIIFilter) {
        mInputBuffer.Write(mRecvBuffer.data(), static_cast<size_t>(count));
        return;
    }
    std::string block(mRecvBuffer.data(), static_cast<size_t>(count));
    if (Intercept)
        Intercept->Receive(block);
    if (ASCIIFilter)
        for (char& c : block)
            c = static_cast<char>(static_cast<unsigned char>(c) & kAsciiMask);
    mInputBuffer.Write(block);
}

int TIdTCPConnection::ReadFromStack(bool raise, int timeout, bool raiseOnTimeout)
{
    // Example: ReadTimeout 0 gives IdTimeoutInfinite; ReadTimeout 5000 gives 5000 ms.
    if (timeout == IdTimeoutDefault)
        timeout = ReadTimeout == 0 ? IdTimeoutInfinite : ReadTimeout;
    // Raises here if an earlier close left nothing buffered.
    CheckForDisconnect(raise, false);
    if (!mIOHandler || !mIOHandler->Connected()) {
        // Without raise, not being connected reads like the peer's close: 0.
        if (!raise)
            return 0;
        // A close noticed earlier, with bytes still buffered, is still the
        // peer's close: callers that end a body there must recognise it.
        if (mIOHandler && mClosedGracefully)
            throw EIdConnClosedGracefully(RSConnectionClosedGracefully);
        throw EIdNotConnected(RSNotConnected);
    }
    int count = 0;
    do {
        // Each pass may wait the full timeout again.
        if (!mIOHandler->Readable(timeout)) {
            if (raiseOnTimeout)
                throw EIdReadTimeout(RSReadTimeout);
            return -1;
        }
        // Sized once and kept: receives of a few bytes must not refill 32 KiB each time.
        int size = std::max(RecvBufferSize, 1);
        if (mRecvBuffer.size() != static_cast<size_t>(size))
            mRecvBuffer.resize(static_cast<size_t>(size));
        count = mIOHandler->Recv(mRecvBuffer.data(), size);
        // A negative result also clears the flag, so only a real zero-byte receive marks the
        // peer's close.
        mClosedGracefully = count == 0;
        if (count < 0) {
            HandleRecvError();
            count = 0;
        } else if (count > 0) {
            AppendReceived(count);
        }
        CheckForDisconnect(raise, false);
    } while (count == 0 && mIOHandler && mIOHandler->Connected());
    return count;
}

bool TIdTCPConnection::LineTooLong(size_t length, int maxLength) const
{
    // maxLength 0 or less means no limit. Example: a limit of 16384 with 20000 unterminated bytes
    // held counts as too long.
    return maxLength > 0 && length > static_cast<size_t>(maxLength);
}

std::string TIdTCPConnection::SplitOrFail(int maxLength)
{
    if (MaxLineAction == maException)
        throw EIdReadLnMaxLineLengthExceeded(RSMaxLineLengthExceeded);
    // The first maxLength bytes are returned; the rest stays buffered for the next ReadLn.
    mReadLnSplit = true;
    return mInputBuffer.Extract(static_cast<size_t>(maxLength));
}

std::string TIdTCPConnection::TakeLine(size_t termPos, const std::string& terminator)
{
    // The terminator leaves the buffer with the line and is then cut off. With LF a trailing CR
    // goes too, so "abc\r\n" gives "abc"; an explicit "\r\n" terminator needs no extra strip.
    std::string line = mInputBuffer.Extract(termPos + terminator.size());
    line.resize(termPos);
    if (terminator == LF && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string TIdTCPConnection::ReadLn(const std::string& terminator, int timeout, int maxLength)
{
    const std::string term = terminator.empty() ? std::string(LF) : terminator;
    if (maxLength == -1)
        maxLength = MaxLineLength;
    mReadLnSplit = false;
    mReadLnTimedOut = false;
    // How many buffered bytes this call has already scanned.
    size_t searched = 0;
    for (;;) {
        std::string_view held = mInputBuffer.View();
        size_t termPos = std::string_view::npos;
        if (!held.empty()) {
            // Bytes already searched are not searched again, except the tail
            // that may hold the start of a terminator split between receives.
            size_t from = searched >= term.size() - 1 ? searched - (term.size() - 1) : 0;
            // Example: term "\r\n" with searched 10 resumes at 9, so a "\r" at byte 9 still pairs
            // with a "\n" arriving at byte 10.
            termPos = held.find(term, from);
            searched = held.size();
        }
        bool found = termPos != std::string_view::npos;
        // The limit is checked on the terminator position when one is found and on all held bytes
        // otherwise, so an overlong unterminated line fails before more is read.
        if (LineTooLong(found ? termPos : held.size(), maxLength))
            return SplitOrFail(maxLength);
        if (found)
            return TakeLine(termPos, term);
        // A close noticed by an earlier read fails even with an unterminated rest buffered.
        CheckForDisconnect(true, true);
        // With the default timeout a time-out raises EIdReadTimeout. Otherwise -1, or 0 when the
        // peer closed with an unterminated rest buffered, ends the call with "".
        if (ReadFromStack(true, timeout, timeout == IdTimeoutDefault) <= 0) {
            mReadLnTimedOut = true;
            return {};
        }
    }
}

void TIdTCPConnection::ReadBuffer(void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    // ReadString returns only once count bytes are buffered, so exactly count bytes are copied.
    std::string bytes = ReadString(count);
    std::memcpy(buffer, bytes.data(), bytes.size());
}

std::string TIdTCPConnection::ReadString(std::int64_t count)
{
    if (count <= 0)
        return {};
    // The buffer grows by what arrives, never by the count asked for.
    while (static_cast<std::int64_t>(mInputBuffer.Size()) < count) {
        // Each pass adds bytes or raises. A close raises EIdConnClosedGracefully even with a
        // partial count buffered, and those bytes stay in the input buffer.
        ReadFromStack(true, IdTimeoutDefault, true);
        CheckForDisconnect(true, true);
    }
    return mInputBuffer.Extract(static_cast<size_t>(count));
}

std::int32_t TIdTCPConnection::ReadInteger()
{
    // Most significant byte first: 00 00 01 02 gives 258.
    std::string bytes = ReadString(4);
    std::uint32_t value = 0;
    for (unsigned char c : bytes)
        value = (value << 8) | c;
    return static_cast<std::int32_t>(value);
}

void TIdTCPConnection::WriteBlockFromBuffer(TIdStream& stream, std::int64_t count)
{
    if (count <= 0)
        return;
    // The caller keeps count within the buffered bytes. Remove then reports the progress through
    // OnRemoved.
    stream.Write(mInputBuffer.View().data(), static_cast<size_t>(count));
    mInputBuffer.Remove(static_cast<size_t>(count));
}

void TIdTCPConnection::ReadStreamUntilClose(TIdStream& stream, std::int64_t remaining, std::int64_t block)
{
    // Connected() also handles a noticed close, so the loop ends quietly when the socket closed
    // between blocks.
    while (remaining > 0 && Connected()) {
        std::int64_t n = std::min(remaining, block);
        try {
            while (static_cast<std::int64_t>(mInputBuffer.Size()) < n) {
                ReadFromStack(true, IdTimeoutDefault, true);
                CheckForDisconnect(true, true);
            }
        } catch (const EIdConnClosedGracefully&) {
            WriteBlockFromBuffer(stream, std::min<std::int64_t>(mInputBuffer.Size(), remaining));
            return;
        }
        WriteBlockFromBuffer(stream, n);
        remaining -= n;
    }
}

void TIdTCPConnection::ReadStream(TIdStream& stream, std::int64_t count, bool untilClose)
{
    if (count == -1 && !untilClose)
        count = ReadInteger();
    // untilClose overrides any count, capping the read at INT32_MAX bytes.
    if (untilClose)
        count = kUntilCloseLimit;
    // Nothing is reserved for the count: it may come from the peer, and the
    // stream must grow only by the bytes that really arrive.
    BeginWork(wmRead, untilClose ? 0 : count);
    auto finish = [&] {
        EndWork(wmRead);
        // Cuts old stream contents beyond what was written: a 100-byte stream written with 40
        // bytes from position 0 ends 40 bytes long.
        if (stream.Size() > stream.Position())
            stream.SetSize(stream.Position());
    };
    try {
        std::int64_t remaining = count;
        // Bytes already buffered, e.g. left over after ReadLn took the headers, are written first.
        std::int64_t buffered = std::min<std::int64_t>(mInputBuffer.Size(), remaining);
        WriteBlockFromBuffer(stream, buffered);
        remaining -= buffered;
        // Example: count 100000, nothing buffered, RecvBufferSize 32768 gives blocks of 32768,
        // 32768, 32768 and 1696.
        std::int64_t block = std::min<std::int64_t>(remaining, std::max(RecvBufferSize, 1));
        if (untilClose) {
            ReadStreamUntilClose(stream, remaining, block);
        } else {
            while (remaining > 0) {
                std::int64_t n = std::min(remaining, block);
                // On the peer's close ReadString raises, so the unfinished block is not written
                // while earlier blocks stay in the stream.
                std::string bytes = ReadString(n);
                stream.Write(bytes.data(), bytes.size());
                remaining -= n;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TIdTCPConnection::Write(std::string_view text)
{
    WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TIdTCPConnection::WriteLn(std::string_view text)
{
    std::string line(text);
    // Always CR LF, whatever terminator reads use.
    line += EOL;
    Write(line);
}

void TIdTCPConnection::WriteInteger(std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    // Most significant byte first, matching ReadInteger: 258 is sent as 00 00 01 02.
    char bytes[4] = {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                     static_cast<char>(bits)};
    WriteBuffer(bytes, sizeof bytes);
}

void TIdTCPConnection::WriteBuffer(const void* buffer, std::int64_t count, bool sendNow)
{
    if (count <= 0)
        return;
    // A close noticed earlier raises even when unread input is buffered.
    CheckForDisconnect(true, true);
    if (!mIOHandler || !mIOHandler->Connected())
        throw EIdNotConnected(RSNotConnected);
    if (!sendNow && mWriteBuffer) {
        mWriteBuffer->Write(buffer, static_cast<size_t>(count));
        // Example: with threshold 100, collecting 150 bytes sends 100 and keeps 50.
        if (mWriteBufferThreshold > 0 && mWriteBuffer->Size() >= static_cast<size_t>(mWriteBufferThreshold))
            FlushWriteBuffer(mWriteBufferThreshold);
        return;
    }
    SendBytes(static_cast<const char*>(buffer), static_cast<size_t>(count));
}

void TIdTCPConnection::SendBytes(const char* data, size_t count)
{
    std::string rewritten;
    // The intercept works on a copy and may change its size; progress counts the bytes after
    // rewriting.
    if (Intercept) {
        rewritten.assign(data, count);
        Intercept->Send(rewritten);
        data = rewritten.data();
        count = rewritten.size();
    }
    size_t sent = 0;
    while (sent < count) {
        // Send takes an int, so each chunk is capped at INT_MAX.
        int chunk = static_cast<int>(std::min<size_t>(count - sent, INT_MAX));
        int result = mIOHandler->Send(data + sent, chunk);
        if (result < 0) {
            int error = mIOHandler->LastError();
            if (ClosesSocket(error) || error == Id_WSAECONNRESET)
                mIOHandler->Close();
            RaiseSocketError(error);
        }
        // A zero-byte send counts as the peer's close; CheckForDisconnect then closes the socket
        // and raises.
        if (result == 0)
            mClosedGracefully = true;
        CheckForDisconnect(true, false);
        DoWork(wmWrite, result);
        sent += static_cast<size_t>(result);
    }
}

void TIdTCPConnection::WriteStream(TIdStream& stream, std::int64_t count)
{
    std::int64_t available = stream.Size() - stream.Position();
    // A negative count or one beyond the stream's end means the rest of the stream.
    if (count < 0 || count > available)
        count = available;
    BeginWork(wmWrite, count);
    try {
        std::string block;
        while (count > 0) {
            block.resize(static_cast<size_t>(std::min<std::int64_t>(count, std::max(SendBufferSize, 1))));
            size_t got = stream.Read(block.data(), block.size());
            // A stream that yields fewer bytes than expected ends the write early without error.
            if (got == 0)
                break;
            // Goes through the write buffer when one is open.
            WriteBuffer(block.data(), static_cast<std::int64_t>(got));
            count -= static_cast<std::int64_t>(got);
        }
    } catch (...) {
        EndWork(wmWrite);
        throw;
    }
    EndWork(wmWrite);
}

void TIdTCPConnection::OpenWriteBuffer(int threshold)
{
    // Reopening keeps what was collected and changes only the threshold.
    if (!mWriteBuffer)
        mWriteBuffer = std::make_unique<TIdSimpleBuffer>();
    mWriteBufferThreshold = threshold;
}

void TIdTCPConnection::FlushWriteBuffer(std::int64_t count)
{
    if (!mWriteBuffer || mWriteBuffer->Size() == 0)
        return;
    std::int64_t held = static_cast<std::int64_t>(mWriteBuffer->Size());
    // Example: count 100 with 150 held sends 100 and keeps 50; a count above what is held sends
    // everything. sendNow keeps the bytes from being collected again.
    if (count != -1 && held >= count) {
        WriteBuffer(mWriteBuffer->View().data(), count, true);
        mWriteBuffer->Remove(static_cast<size_t>(count));
    } else {
        WriteBuffer(mWriteBuffer->View().data(), held, true);
        mWriteBuffer->Clear();
    }
}

void TIdTCPConnection::CloseWriteBuffer()
{
    try {
        FlushWriteBuffer();
    } catch (...) {
        // The buffer is dropped even when sending fails, and unsent bytes are lost.
        mWriteBuffer.reset();
        throw;
    }
    mWriteBuffer.reset();
}

void TIdTCPConnection::CancelWriteBuffer()
{
    mWriteBuffer.reset();
}

void TIdTCPConnection::ClearWriteBuffer()
{
    if (mWriteBuffer)
        mWriteBuffer->Clear();
}

void TIdTCPClient::Connect(const std::string& host, int port, int timeout)
{
    // Stored so a later Connect(timeout) reuses them.
    Host = host;
    Port = port;
    Connect(timeout);
}

void TIdTCPClient::Connect(int timeout)
{
    if (!IOHandler()) {
        // The connection owns a handler made here and frees it on Disconnect.
        auto handler = std::make_unique<TIdIOHandlerSocket>();
        handler->OnStatus = OnStatus;
        SetOwnedIOHandler(std::move(handler));
    } else if (IOHandler()->Connected()) {
        throw EIdAlreadyConnected(RSAlreadyConnected);
    }
    try {
        IOHandler()->Open();
        // Cleared after Open and before connecting, so bytes and a close flag from the last
        // connection are gone.
        ResetInput();
        IOHandler()->ConnectClient(Host, Port, Bound, timeout);
        if (Intercept)
            Intercept->Connect();
        DoStatus(hsConnected, Host);
        if (OnConnected)
            OnConnected(*this);
    } catch (...) {
        // An owned handler stays set after a failed connect, and the next Connect reuses it.
        DisconnectSocket();
        throw;
    }
}

} // namespace orlent
