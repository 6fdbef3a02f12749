/*
 * An in-memory stream, plus a buffer that is filled at the back and consumed from the front. In
 * the buffer, removal only advances a consumed prefix until that prefix reaches the compaction
 * threshold.
 */
#include "net/IdBuffer.h"

#include <algorithm>
#include <cstring>

namespace orlent {

void TIdStringStream::Write(const char* data, size_t count)
{
    if (count == 0)
        return;
    // When the position is past the end, the gap is first filled with zero bytes.
    if (mPosition > mData.size())
        mData.resize(mPosition);
    // Bytes under the position are overwritten and the remainder appended. For example, size 10,
    // position 8 and 5 bytes give size 13.
    size_t overlap = std::min(count, mData.size() - mPosition);
    mData.replace(mPosition, overlap, data, count);
    mPosition += count;
}

size_t TIdStringStream::Read(char* data, size_t count)
{
    if (mPosition >= mData.size())
        return 0;
    size_t n = std::min(count, mData.size() - mPosition);
    std::memcpy(data, mData.data() + mPosition, n);
    mPosition += n;
    return n;
}

void TIdStringStream::SetPosition(std::int64_t position)
{
    // A negative position becomes 0. A position past the end is kept as given.
    mPosition = static_cast<size_t>(std::max<std::int64_t>(position, 0));
}

void TIdStringStream::SetSize(std::int64_t size)
{
    mData.resize(static_cast<size_t>(std::max<std::int64_t>(size, 0)));
    mPosition = std::min(mPosition, mData.size());
}

void TIdSimpleBuffer::Write(const void* data, size_t count)
{
    mBytes.append(static_cast<const char*>(data), count);
}

std::string TIdSimpleBuffer::Extract(size_t count)
{
    if (count > Size())
        throw EIdNotEnoughDataInBuffer(RSNotEnoughDataInBuffer);
    std::string out(View().substr(0, count));
    Remove(count);
    return out;
}

void TIdSimpleBuffer::Remove(size_t count)
{
    if (count > Size())
        throw EIdNotEnoughDataInBuffer(RSNotEnoughDataInBuffer);
    // A full drain resets the buffer without moving any memory. Otherwise the consumed prefix is
    // erased only once it reaches mCompactAt.
    if (count == Size()) {
        mBytes.clear();
        mConsumed = 0;
    } else {
        mConsumed += count;
        if (mConsumed >= mCompactAt) {
            mBytes.erase(0, mConsumed);
            mConsumed = 0;
        }
    }
    // Removing zero bytes is not reported.
    if (OnRemoved && count > 0)
        OnRemoved(static_cast<std::int64_t>(count));
}

void TIdSimpleBuffer::Clear()
{
    mBytes.clear();
    mConsumed = 0;
}

} // namespace orlent
