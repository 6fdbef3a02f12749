#pragma once
// A blocking TCP connection with an input buffer, and the client that
// connects it.
//
// Reading: every read pulls what the socket has into the input buffer
// (RecvBufferSize bytes per receive) and hands out
//   - lines:            ReadLn (LF or CR LF ends a line; MaxLineLength, MaxLineAction)
//   - exact counts:     ReadBuffer / ReadString
//   - counts or all:    ReadStream into any TIdStream (TIdStringStream for text)
// A read that waits longer than ReadTimeout fails with EIdReadTimeout
// "Read Timeout"; once the peer has closed, bytes already buffered are still
// handed out, and a read that needs more fails with EIdConnClosedGracefully
// "Connection Closed Gracefully.". Memory never grows ahead of the bytes
// actually received, whatever count the caller asks for.
//
// Writing: Write / WriteLn / WriteBuffer send at once, or collect in the
// write buffer between OpenWriteBuffer and CloseWriteBuffer so that a whole
// request leaves in one send.
//
// Errors are the client family's exceptions (net/IdException.h): the caller
// tells them apart by class; socket failures are EIdSocketError with the
// Windows error number in LastError().

#include "net/IdBuffer.h"
#include "net/IdIOHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orlent {

inline constexpr const char* RSAlreadyConnected = "Already connected.";
inline constexpr const char* RSReadTimeout = "Read Timeout";
inline constexpr const char* RSNotConnected = "Not Connected";
inline constexpr const char* RSMaxLineLengthExceeded = "Max line length exceeded.";

inline constexpr int IdMaxLineLengthDefault = 16384;
inline constexpr int IdRecvBufferSizeDefault = 32768;
inline constexpr int IdSendBufferSizeDefault = 32768;
inline constexpr const char* EOL = "\r\n";
inline constexpr const char* LF = "\n";

enum TIdMaxLineAction { maException, maSplit };

// May rewrite every block received and every block sent; the program uses none.
class TIdConnectionIntercept {
public:
    virtual ~TIdConnectionIntercept() = default;
    virtual void Connect() {}
    virtual void Disconnect() {}
    virtual void Receive(std::string& /*block*/) {}
    virtual void Send(std::string& /*block*/) {}
};

class TIdTCPConnection : public TIdComponent {
public:
    using TNotifyEvent = std::function<void(TIdComponent& sender)>;

    TIdTCPConnection();
    ~TIdTCPConnection() override;

    // --- state -------------------------------------------------------------
    // True while the handler has a socket, after looking whether the peer's
    // close was noticed (which closes our side). Buffered bytes do not keep a
    // closed connection connected, but reads still hand them out.
    bool Connected();
    // Reports hsDisconnecting, closes the socket, frees a handler the
    // connection made itself, fires OnDisconnected, reports hsDisconnected.
    virtual void Disconnect();
    // Looks at the peer's close: when the closed flag is set the socket is
    // closed here. raise: fail with EIdConnClosedGracefully when disconnected
    // and nothing is buffered (ignoreBuffer: even when bytes are buffered).
    void CheckForDisconnect(bool raise = true, bool ignoreBuffer = false);
    // One receive attempt that waits at most 1 ms; a silent peer is no error.
    void CheckForGracefulDisconnect(bool raise = true);

    // --- reading -----------------------------------------------------------
    // One receive into the input buffer. timeout: IdTimeoutDefault uses
    // ReadTimeout (0 there: no limit). Returns the bytes received, 0 when the
    // peer closed (or not connected and !raise), -1 on a time-out that does
    // not raise.
    int ReadFromStack(bool raise = true, int timeout = IdTimeoutDefault, bool raiseOnTimeout = true);
    // A line without its terminator (terminator empty: LF, and then a CR
    // before it is dropped too). maxLength -1: MaxLineLength; 0: no limit.
    // A line longer than the limit raises EIdReadLnMaxLineLengthExceeded, or
    // with maSplit returns its first maxLength bytes (ReadLnSplit() true).
    // With an explicit timeout, a time-out (or the peer's close with an
    // unterminated rest buffered) returns "" with ReadLnTimedOut() true.
    std::string ReadLn(const std::string& terminator = LF, int timeout = IdTimeoutDefault, int maxLength = -1);
    bool ReadLnSplit() const { return mReadLnSplit; }
    bool ReadLnTimedOut() const { return mReadLnTimedOut; }
    // Exactly count bytes (nothing for count <= 0).
    void ReadBuffer(void* buffer, std::int64_t count);
    std::string ReadString(std::int64_t count);
    // A 4-byte integer in network byte order.
    std::int32_t ReadInteger();
    // count bytes into the stream at its position; count -1 without
    // untilClose reads the count first (ReadInteger). untilClose: everything
    // until the peer closes. A fixed count cut short by the peer's close
    // fails with EIdConnClosedGracefully; the unfinished block is not written.
    // The stream grows only by bytes received; afterwards it is cut at its
    // position.
    void ReadStream(TIdStream& stream, std::int64_t count = -1, bool untilClose = false);
    // Bytes received but not handed out yet.
    TIdManagedBuffer& InputBuffer() { return mInputBuffer; }

    // --- writing -----------------------------------------------------------
    void Write(std::string_view text);
    void WriteLn(std::string_view text = {});
    // sendNow: bypass an open write buffer.
    void WriteBuffer(const void* buffer, std::int64_t count, bool sendNow = false);
    void WriteInteger(std::int32_t value);
    // count bytes of the stream from its position (-1: to its end), sent in
    // blocks of SendBufferSize.
    void WriteStream(TIdStream& stream, std::int64_t count = -1);
    // Collects writes; with threshold > 0, that many bytes are sent whenever
    // the buffer holds at least that many.
    void OpenWriteBuffer(int threshold = -1);
    // Sends everything collected (count -1) or the first count bytes.
    void FlushWriteBuffer(std::int64_t count = -1);
    // Sends everything collected and stops collecting (also when sending fails).
    void CloseWriteBuffer();
    // Discards what was collected and stops collecting.
    void CancelWriteBuffer();
    // Discards what was collected, keeps collecting.
    void ClearWriteBuffer();
    bool WriteBufferOpen() const { return static_cast<bool>(mWriteBuffer); }

    // --- settings ----------------------------------------------------------
    int ReadTimeout = 0; // ms; 0: no limit
    int MaxLineLength = IdMaxLineLengthDefault;
    TIdMaxLineAction MaxLineAction = maException;
    int RecvBufferSize = IdRecvBufferSizeDefault;
    int SendBufferSize = IdSendBufferSizeDefault;
    bool ASCIIFilter = false;
    TIdConnectionIntercept* Intercept = nullptr;
    TNotifyEvent OnDisconnected;

    // The handler in use; null when none is set and not connected. A handler
    // set here stays the caller's; one made by Connect is freed on Disconnect.
    TIdIOHandler* IOHandler() const { return mIOHandler; }
    void SetIOHandler(TIdIOHandler* handler);
    bool ClosedGracefully() const { return mClosedGracefully; }

protected:
    // Closes the socket and marks the connection closed.
    void DisconnectSocket();
    void SetOwnedIOHandler(std::unique_ptr<TIdIOHandler> handler);
    void ResetInput();

private:
    void RaiseSocketError(int error);
    void HandleRecvError();
    void AppendReceived(int count);
    void SendBytes(const char* data, size_t count);
    bool LineTooLong(size_t length, int maxLength) const;
    std::string TakeLine(size_t termPos, const std::string& terminator);
    std::string SplitOrFail(int maxLength);
    void ReadStreamUntilClose(TIdStream& stream, std::int64_t remaining, std::int64_t block);
    void WriteBlockFromBuffer(TIdStream& stream, std::int64_t count);
    void DoOnDisconnected();

    TIdIOHandler* mIOHandler = nullptr;
    std::unique_ptr<TIdIOHandler> mOwnedIOHandler;
    TIdManagedBuffer mInputBuffer;
    std::string mRecvBuffer;
    std::unique_ptr<TIdSimpleBuffer> mWriteBuffer;
    int mWriteBufferThreshold = -1;
    bool mClosedGracefully = false;
    bool mReadLnSplit = false;
    bool mReadLnTimedOut = false;
};

class TIdTCPClient : public TIdTCPConnection {
public:
    // Connects to Host:Port. timeout -1 or 0: as long as the system waits;
    // other values: given up after that many ms (IdTimeoutInfinite: never).
    // Failures close the socket and pass on.
    void Connect(int timeout = IdTimeoutDefault);
    void Connect(const std::string& host, int port, int timeout = IdTimeoutDefault);

    std::string Host;
    int Port = 0;
    TIdBoundSettings Bound;
    TNotifyEvent OnConnected;
};

} // namespace orlent
