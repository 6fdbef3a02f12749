#pragma once
// Reading an HTTP response past its status line: lines under a byte budget
// and a time limit, and a body in its framing (a length, chunks, or until
// the peer closes) under a size limit and a total time. A read keeps its
// framing, limits and deadline in a reader of its own, made for one body and
// gone with it: nothing of one response can carry over to the next.

#include "net/IdBuffer.h"
#include "net/IdException.h"
#include "net/IdHeaderList.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

inline constexpr const char* RSHTTPHeaderBlockTooLarge = "Response header block too large";
inline constexpr const char* RSHTTPInvalidChunkSize = "Invalid chunk size";
inline constexpr const char* RSHTTPBodyTooLarge = "Response body too large";
inline constexpr const char* RSHTTPChunkNotEnded = "Chunk not followed by CR LF";
inline constexpr const char* RSHTTPUnsupportedTransferCoding = "Unsupported Transfer-Encoding: %s";

// A response that breaks the framing rules (oversized header block, chunk
// size that is not a number or does not fit).
ORLENT_EXCEPTION_CLASS(EIdHTTPResponseError, EIdException);
// A body beyond the size the caller allows (MaxBodySize).
ORLENT_EXCEPTION_CLASS(EIdHTTPBodyTooLarge, EIdHTTPResponseError);

// A time limit for one part of a response, from when it is made; none when
// made with 0 ms.
class TIdReadDeadline {
public:
    explicit TIdReadDeadline(int milliseconds = 0);
    bool IsSet() const { return mSet; }
    // ms left, at least 1 while the limit is ahead; 0 once it has passed.
    int Left() const;

private:
    bool mSet;
    std::chrono::steady_clock::time_point mAt;
};

// Where a response's bytes come from: what has arrived, and waits for more.
// A wait is limited by the deadline it is given and by whatever limits the
// connection holds for the whole call.
class TIdResponseInput {
public:
    virtual ~TIdResponseInput() = default;
    virtual TIdManagedBuffer& Held() = 0;
    // More bytes; raises EIdConnClosedGracefully once the peer has closed,
    // EIdReadTimeout when the wait runs out.
    virtual void ReceiveMore(const TIdReadDeadline& deadline) = 0;
    // More bytes; false once the peer has closed.
    virtual bool ReceiveUntilClose(const TIdReadDeadline& deadline) = 0;
    // Body bytes handed to the stream, for progress.
    virtual void Delivered(std::int64_t bytes) = 0;
};

// One line ended by LF (a CR before it is dropped), charged to budget. A
// line longer than maxLineLength (0: none) or than the budget left fails.
std::string ReadResponseLine(TIdResponseInput& input, size_t& budget, int maxLineLength,
                             const TIdReadDeadline& deadline);

enum class TBodyFraming { Length, Chunked, UntilClose, None };
// The framing the header names; length is set for TBodyFraming::Length.
TBodyFraming ChooseBodyFraming(const TIdHeaderList& raw, std::int64_t& length);
// The size of a chunk-size line; the extension after ";" is passed over.
std::int64_t ParseChunkSize(std::string_view line);

// Reads one body into a stream as it arrives.
class TIdHTTPBodyReader {
public:
    struct TLimits {
        // Bytes the body may have; 0: no limit.
        std::int64_t maxBytes = 0;
        // ms for the whole body; 0: only the connection's limits.
        int totalTime = 0;
        // Bytes for a chunk's size line and its CR LF, and for all trailer
        // lines together.
        size_t lineBudget = 0;
        int maxLineLength = 0;
    };

    TIdHTTPBodyReader(TIdResponseInput& input, TIdStream& stream, const TLimits& limits);
    // Reads to the end of the body in the framing given; length is that of
    // TBodyFraming::Length. Raises EIdHTTPBodyTooLarge past maxBytes, after
    // the allowed bytes went to the stream.
    void Read(TBodyFraming framing, std::int64_t length);

private:
    void ReadChunks();
    void CopyBytes(std::int64_t count, bool untilClose);
    void Deliver(std::string_view bytes);

    TIdResponseInput& mInput;
    TIdStream& mStream;
    const TLimits mLimits;
    const TIdReadDeadline mDeadline;
    std::int64_t mDelivered = 0;
};

} // namespace orlent
