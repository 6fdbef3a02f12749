#include "net/IdHTTPBody.h"

#include "net/IdHTTPHeaderInfo.h"
#include "net/IdStack.h"
#include "net/IdTCPConnection.h"
#include "net/IdTextUtils.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace orlent {
namespace {

constexpr const char* ChunkedValue = "chunked";
constexpr const char* IdentityValue = "identity";
// Body bytes go to the stream in blocks of at most this size, so a large
// receive is not copied whole before the size limit is checked.
constexpr size_t BodyBlockSize = 32768;

} // namespace

// The chunk size ends at a blank or at the ";" of a chunk extension.
std::int64_t ParseChunkSize(std::string_view line)
{
    const std::string text = Trim(line.substr(0, line.find_first_of(" \t;")));
    if (text.empty())
        throw EIdHTTPResponseError(RSHTTPInvalidChunkSize);
    // Leading zeros add nothing to the value, so they do not count towards
    // the 15 hex digits that always fit in 63 bits.
    std::string_view digits = text;
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 15)
        throw EIdHTTPResponseError(RSHTTPInvalidChunkSize);
    std::int64_t size = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            throw EIdHTTPResponseError(RSHTTPInvalidChunkSize);
        size = size * 16 + digit;
    }
    return size;
}

namespace {

// True when the Transfer-Encoding lines name chunked framing; false when
// they name no coding ("identity", an old way of naming none, does not
// count). Any other coding, or chunked after or beside another, is refused:
// its bytes would be handed out still coded.
bool IsChunkedTransfer(const TIdHeaderList& raw)
{
    TIdHeaderList values;
    raw.Extract("Transfer-Encoding", &values);
    std::vector<std::string> codings;
    for (const std::string& value : values.Lines()) {
        std::string_view rest = value;
        for (;;) {
            const size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            const std::string coding = Trim(item.substr(0, item.find(';')));
            if (!coding.empty() && !SameText(coding, IdentityValue))
                codings.push_back(coding);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    if (codings.empty())
        return false;
    if (codings.size() == 1 && SameText(codings.front(), ChunkedValue))
        return true;
    std::string named;
    for (const std::string& coding : codings)
        named += (named.empty() ? "" : ", ") + coding;
    throw EIdHTTPResponseError(FormatMessageText(RSHTTPUnsupportedTransferCoding, named));
}

} // namespace

// A body sent in chunks whose header also names a length is framed by the
// chunks (a length there would leave chunk framing in the body), and coding
// names are case-insensitive.
TBodyFraming ChooseBodyFraming(const TIdHeaderList& raw, std::int64_t& length)
{
    if (IsChunkedTransfer(raw))
        return TBodyFraming::Chunked;
    const TContentLengthRead read = ReadContentLength(raw);
    if (read.Refused)
        throw EIdHTTPResponseError(read.Refused);
    if (read.Length < 0)
        return TBodyFraming::UntilClose;
    length = read.Length;
    return length > 0 ? TBodyFraming::Length : TBodyFraming::None;
}


TIdReadDeadline::TIdReadDeadline(int milliseconds)
    : mSet(milliseconds > 0), mAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds))
{
}

int TIdReadDeadline::Left() const
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(mAt - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, INT32_MAX));
}

std::string ReadResponseLine(TIdResponseInput& input, size_t& budget, int maxLineLength,
                             const TIdReadDeadline& deadline)
{
    size_t searched = 0;
    for (;;) {
        const std::string_view held = input.Held().View();
        const size_t end = held.find('\n', searched);
        // A CR before the LF counts towards the line, as in every line read.
        // A line too long always fails: split, its rest would pose as the
        // next header line.
        const size_t lineLength = end == std::string_view::npos ? held.size() : end;
        if (maxLineLength > 0 && lineLength > static_cast<size_t>(maxLineLength))
            throw EIdReadLnMaxLineLengthExceeded(RSMaxLineLengthExceeded);
        const size_t length = end == std::string_view::npos ? held.size() : end + 1;
        if (length > budget)
            throw EIdHTTPResponseError(RSHTTPHeaderBlockTooLarge);
        if (end != std::string_view::npos) {
            budget -= length;
            std::string line = input.Held().Extract(length);
            line.pop_back();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        searched = held.size();
        input.ReceiveMore(deadline);
    }
}

TIdHTTPBodyReader::TIdHTTPBodyReader(TIdResponseInput& input, TIdStream& stream, const TLimits& limits)
    : mInput(input), mStream(stream), mLimits(limits), mDeadline(limits.totalTime)
{
}

void TIdHTTPBodyReader::Read(TBodyFraming framing, std::int64_t length)
{
    switch (framing) {
    case TBodyFraming::Length: CopyBytes(length, false); break;
    case TBodyFraming::Chunked: ReadChunks(); break;
    case TBodyFraming::UntilClose: CopyBytes(0, true); break;
    case TBodyFraming::None: break;
    }
}

// One step per part of the chunked framing. Each waits for the bytes of its
// part, however the receives cut them, and the body ends only after the
// empty line that closes the trailer: anything left unread would be taken
// for the start of the next response on this connection.
void TIdHTTPBodyReader::ReadChunks()
{
    enum class TStep {
        // The size in hex, and any extension after ";", which says nothing
        // this reader uses; a size that is no number or does not fit fails.
        Size,
        // The chunk's bytes, under the body's size limit.
        Data,
        // The CR LF right after the data: anything else means the size and
        // the data disagree.
        DataEnd,
        // Trailer fields after the last chunk, passed over, up to the empty
        // line; all of them under one line budget, so they cannot go on for
        // ever.
        Trailer,
        Done,
    };
    TStep step = TStep::Size;
    // The size line and its data's CR LF share one budget, so a peer cannot
    // send endless empty chunks' worth of extension text.
    size_t budget = 0;
    std::int64_t size = 0;
    while (step != TStep::Done) {
        switch (step) {
        case TStep::Size:
            budget = mLimits.lineBudget;
            size = ParseChunkSize(ReadResponseLine(mInput, budget, mLimits.maxLineLength, mDeadline));
            if (size > 0) {
                step = TStep::Data;
            } else {
                budget = mLimits.lineBudget;
                step = TStep::Trailer;
            }
            break;
        case TStep::Data:
            CopyBytes(size, false);
            step = TStep::DataEnd;
            break;
        case TStep::DataEnd:
            if (!ReadResponseLine(mInput, budget, mLimits.maxLineLength, mDeadline).empty())
                throw EIdHTTPResponseError(RSHTTPChunkNotEnded);
            step = TStep::Size;
            break;
        case TStep::Trailer:
            if (ReadResponseLine(mInput, budget, mLimits.maxLineLength, mDeadline).empty())
                step = TStep::Done;
            break;
        case TStep::Done: break;
        }
    }
}

// count bytes (or all until the peer closes) into the stream, as they
// arrive; a count cut short by the peer's close fails.
void TIdHTTPBodyReader::CopyBytes(std::int64_t count, bool untilClose)
{
    std::int64_t remaining = untilClose ? INT64_MAX : count;
    while (remaining > 0) {
        TIdManagedBuffer& held = mInput.Held();
        if (held.Size() == 0) {
            if (untilClose) {
                if (!mInput.ReceiveUntilClose(mDeadline))
                    break;
            } else {
                mInput.ReceiveMore(mDeadline);
            }
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<std::int64_t>(remaining, std::min(held.Size(), BodyBlockSize)));
        Deliver(held.View().substr(0, n));
        held.Remove(n);
        remaining -= static_cast<std::int64_t>(n);
        mInput.Delivered(static_cast<std::int64_t>(n));
    }
}

void TIdHTTPBodyReader::Deliver(std::string_view bytes)
{
    const std::int64_t allowed = mLimits.maxBytes - mDelivered;
    if (mLimits.maxBytes > 0 && static_cast<std::int64_t>(bytes.size()) > allowed) {
        mStream.Write(bytes.data(), static_cast<size_t>(allowed));
        mDelivered = mLimits.maxBytes;
        throw EIdHTTPBodyTooLarge(RSHTTPBodyTooLarge);
    }
    mStream.Write(bytes.data(), bytes.size());
    mDelivered += static_cast<std::int64_t>(bytes.size());
}

} // namespace orlent
