#pragma once
// Byte buffers of the connection layer and the small stream interface that
// reads and writes go through.

#include "net/IdException.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orlent {

inline constexpr const char* RSNotEnoughDataInBuffer = "Not enough data in buffer.";

// A sink and source of bytes with a position, like a file: writes replace
// or extend the bytes at the position and advance it.
class TIdStream {
public:
    virtual ~TIdStream() = default;
    virtual void Write(const char* data, size_t count) = 0;
    // Reads up to count bytes from the position; returns how many came.
    virtual size_t Read(char* data, size_t count) = 0;
    virtual std::int64_t Position() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t Size() const = 0;
    virtual void SetSize(std::int64_t size) = 0;
};

// A stream in memory; its bytes are DataString().
class TIdStringStream : public TIdStream {
public:
    TIdStringStream() = default;
    explicit TIdStringStream(std::string data) : mData(std::move(data)) {}
    void Write(const char* data, size_t count) override;
    size_t Read(char* data, size_t count) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(mPosition); }
    void SetPosition(std::int64_t position) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(mData.size()); }
    void SetSize(std::int64_t size) override;
    const std::string& DataString() const { return mData; }

private:
    std::string mData;
    size_t mPosition = 0;
};

// A stream that only takes bytes: size and position are the count taken so
// far; it cannot be read or rewound. By itself it drops what it takes.
class TIdSinkStream : public TIdStream {
public:
    void Write(const char* data, size_t count) override
    {
        Take(data, count);
        mTaken += static_cast<std::int64_t>(count);
    }
    size_t Read(char*, size_t) override { return 0; }
    std::int64_t Position() const override { return mTaken; }
    void SetPosition(std::int64_t) override {}
    std::int64_t Size() const override { return mTaken; }
    void SetSize(std::int64_t) override {}

protected:
    // Where the bytes go; failures raise.
    virtual void Take(const char* /*data*/, size_t /*count*/) {}

private:
    std::int64_t mTaken = 0;
};

// A growable byte buffer: bytes are appended at the end and taken from the
// front. Every removal is reported to OnRemoved with its count.
class TIdSimpleBuffer {
public:
    using TRemovedEvent = std::function<void(std::int64_t count)>;

    TIdSimpleBuffer() : TIdSimpleBuffer(0) {}
    virtual ~TIdSimpleBuffer() = default;

    void Write(const void* data, size_t count);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // The bytes held, front first.
    std::string_view View() const { return std::string_view(mBytes).substr(mConsumed); }
    size_t Size() const { return mBytes.size() - mConsumed; }
    // Takes the first count bytes out as text; raises
    // EIdNotEnoughDataInBuffer when fewer are held.
    std::string Extract(size_t count);
    // Drops the first count bytes; same failure as Extract.
    void Remove(size_t count);
    void Clear();

    TRemovedEvent OnRemoved;

protected:
    // compactAt: consumed bytes tolerated at the front before the rest is
    // moved down (0: move on every removal).
    explicit TIdSimpleBuffer(size_t compactAt) : mCompactAt(compactAt) {}

private:
    std::string mBytes;
    size_t mConsumed = 0;
    size_t mCompactAt;
};

// The input buffer: removals only advance a consumed prefix, so taking small
// pieces from a large buffer does not move memory every time; the rest is
// moved down once 32768 consumed bytes have gathered.
class TIdManagedBuffer : public TIdSimpleBuffer {
public:
    static constexpr size_t CompactThreshold = 32768;
    TIdManagedBuffer() : TIdSimpleBuffer(CompactThreshold) {}
};

} // namespace orlent
