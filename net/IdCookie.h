#pragma once
// Cookies as the servers set them ("Set-cookie" and "Set-cookie2" values)
// and the store that holds them by domain and name.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace orlent {

// Many readers or one writer; the writer may enter again (also as reader).
class TMultiReadExclusiveWriteSynchronizer {
public:
    void BeginRead();
    void EndRead();
    void BeginWrite();
    void EndWrite();

private:
    bool HeldByThisThread() const { return mWriteDepth > 0 && mWriter == std::this_thread::get_id(); }

    std::mutex mMutex;
    std::condition_variable mChanged;
    int mReaders = 0;
    int mWriteDepth = 0;
    std::thread::id mWriter;
};

class TIdNetscapeCookie {
public:
    virtual ~TIdNetscapeCookie() = default;
    virtual const char* ClassName() const { return "TIdNetscapeCookie"; }

    // Parses a header value; a value equal to the last one parsed is skipped.
    void SetCookieText(std::string_view value);
    const std::string& CookieText() const { return mCookieText; }
    virtual void SetExpires(std::string_view value) { mExpires = value; }
    const std::string& Expires() const { return mExpires; }

    std::string CookieName, Value, Path, Domain;
    bool Secure = false;

protected:
    // Attribute items: upper-cased "NAME=value", or the upper-cased item alone.
    using Attributes = std::vector<std::string>;
    virtual void LoadProperties(const Attributes& attributes);
    static std::string AttributeValue(const Attributes& attributes, std::string_view name);
    static bool HasAttribute(const Attributes& attributes, std::string_view name);

private:
    std::string mCookieText;
    std::string mExpires;
};

class TIdCookieRFC2109 : public TIdNetscapeCookie {
public:
    const char* ClassName() const override { return "TIdCookieRFC2109"; }
    // Also sets the max age to the seconds from now to that date.
    void SetExpires(std::string_view value) override;

    int64_t MaxAge = -1;
    std::string Version, Comment;

protected:
    void LoadProperties(const Attributes& attributes) override;
};

class TIdCookieRFC2965 : public TIdCookieRFC2109 {
public:
    static constexpr int32_t DefaultPort = 80;
    const char* ClassName() const override { return "TIdCookieRFC2965"; }

    std::string CommentURL;
    bool Discard = false;
    std::vector<int32_t> PortList{DefaultPort};

protected:
    void LoadProperties(const Attributes& attributes) override;
};

// The cookies of one domain by name, in the order they came.
class TIdCookieList {
public:
    int IndexOf(std::string_view name) const;
    std::vector<std::pair<std::string, TIdNetscapeCookie*>> Entries;
};

// Owns every cookie; the domain list refers to them.
class TIdCookies {
public:
    TMultiReadExclusiveWriteSynchronizer& Lock() { return mLock; }
    int Count() const { return static_cast<int>(mItems.size()); }
    TIdNetscapeCookie& Item(int index) { return *mItems.at(static_cast<size_t>(index)); }

    // Callers hold the writer lock for these.
    TIdNetscapeCookie& Add(std::unique_ptr<TIdNetscapeCookie> cookie);
    // Removes the cookie from its domain and frees it.
    void Remove(TIdNetscapeCookie* cookie);
    // Puts cookie under its domain and name; an existing cookie of that name
    // is replaced at its place and freed.
    void File(TIdNetscapeCookie* cookie);

    // Callers hold at least the reader lock.
    const std::vector<std::pair<std::string, TIdCookieList>>& Domains() const { return mDomains; }

private:
    std::vector<std::unique_ptr<TIdNetscapeCookie>> mItems;
    std::vector<std::pair<std::string, TIdCookieList>> mDomains;
    TMultiReadExclusiveWriteSynchronizer mLock;
};

} // namespace orlent
