/*
 * Parses the header value of a server cookie into name, value and attributes, then reads the
 * attributes level by level. Each derived class first lets its base read its part, then adds its
 * own fields. TIdCookies owns every parsed cookie in mItems and files a raw pointer under the
 * cookie's domain and name. Filing a second cookie with the same domain and name frees the first
 * one. The reader/writer lock guards that store.
 */
#include "net/IdCookie.h"

#include "base/NumText.h"
#include "base/SysUtils.h"
#include "net/IdDateTime.h"
#include "net/IdTextUtils.h"

#include <algorithm>
#include <cmath>

namespace orlent {
namespace {

// Cookie values are cut at ASCII separators only.
constexpr int AsciiCodePage = 0;

// Drops at most one quote from each end, each end on its own: "\"/a\"" gives "/a", "\"/a" gives
// "/a", and a lone "\"" gives an empty string.
std::string StripOneQuotePair(std::string text)
{
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

} // namespace

// ---- lock ----

void TMultiReadExclusiveWriteSynchronizer::BeginRead()
{
    std::unique_lock<std::mutex> lock(mMutex);
    // A writer that reads again only deepens its write hold, so the matching EndRead must undo
    // that instead of counting a reader.
    if (HeldByThisThread()) {
        ++mWriteDepth;
        return;
    }
    // Other threads wait until no writer holds the lock; any number of readers may be inside
    // together.
    mChanged.wait(lock, [this] { return mWriteDepth == 0; });
    ++mReaders;
}

void TMultiReadExclusiveWriteSynchronizer::EndRead()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (HeldByThisThread()) {
        --mWriteDepth;
        return;
    }
    if (--mReaders == 0)
        mChanged.notify_all();
}

void TMultiReadExclusiveWriteSynchronizer::BeginWrite()
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (HeldByThisThread()) {
        ++mWriteDepth;
        return;
    }
    // A new writer waits for both the writer and every reader to leave.
    mChanged.wait(lock, [this] { return mWriteDepth == 0 && mReaders == 0; });
    mWriter = std::this_thread::get_id();
    mWriteDepth = 1;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Only the outermost EndWrite gives the lock up and wakes both the waiting readers and the
    // waiting writers.
    if (--mWriteDepth == 0) {
        mWriter = std::thread::id();
        mChanged.notify_all();
    }
}

// ---- cookies ----

void TIdNetscapeCookie::SetCookieText(std::string_view value)
{
    // Comparing with the stored text also skips a fresh cookie's first parse of an empty value, so
    // its fields stay at their defaults.
    if (value == mCookieText)
        return;
    mCookieText = value;

    std::string rest(value);
    std::vector<std::string> items;
    // Cuts the text at each ';'. For "a=b; Path=/x; Secure" the items are "a=b", "Path=/x" and
    // "Secure". A trailing ';' adds no empty item.
    while (rest.find(';') != std::string::npos)
        items.push_back(Trim(Fetch(rest, ";", AsciiCodePage)));
    rest = Trim(rest);
    // An empty value still yields one empty item, so items.front() below always exists.
    if (!rest.empty() || items.empty())
        items.push_back(rest);

    std::string first = items.front();
    CookieName = Fetch(first, "=", AsciiCodePage);
    Value = first;

    Attributes attributes;
    // Only attribute names are upper-cased and values keep their case: "Path=/X" becomes
    // "PATH=/X".
    for (size_t i = 1; i < items.size(); ++i) {
        const size_t equals = items[i].find('=');
        attributes.push_back(equals == std::string::npos
                                 ? UpperCase(items[i])
                                 : UpperCase(items[i].substr(0, equals)) + items[i].substr(equals));
    }
    LoadProperties(attributes);
}

std::string TIdNetscapeCookie::AttributeValue(const Attributes& attributes, std::string_view name)
{
    for (const auto& item : attributes) {
        const size_t equals = item.find('=');
        // The first item whose name matches, ignoring case, wins. Its value is everything after
        // the first '='. An absent attribute gives an empty string.
        if (equals != std::string::npos && SameText(std::string_view(item).substr(0, equals), name))
            return item.substr(equals + 1);
    }
    return {};
}

bool TIdNetscapeCookie::HasAttribute(const Attributes& attributes, std::string_view name)
{
    // Only items without a value match here, so "SECURE=1" does not count as SECURE.
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& item) { return SameText(item, name); });
}

void TIdNetscapeCookie::LoadProperties(const Attributes& attributes)
{
    Path = StripOneQuotePair(AttributeValue(attributes, "PATH"));
    // A virtual call, so in the RFC 2109 class it also sets MaxAge from the date.
    SetExpires(AttributeValue(attributes, "EXPIRES"));
    Domain = AttributeValue(attributes, "DOMAIN");
    Secure = HasAttribute(attributes, "SECURE");
}

void TIdCookieRFC2109::SetExpires(std::string_view value)
{
    TIdNetscapeCookie::SetExpires(value);
    const TDateTime date = StrInternetToDateTime(value);
    // An unreadable date gives 0 and leaves MaxAge as it was. A past date gives a negative age. A
    // date one day ahead gives 86400.
    if (date != 0)
        MaxAge = static_cast<int64_t>(std::trunc((date - Now()) * SecondsPerDay));
}

void TIdCookieRFC2109::LoadProperties(const Attributes& attributes)
{
    TIdNetscapeCookie::LoadProperties(attributes);
    // A missing or non-numeric MAX-AGE sets -1, which replaces any age derived from EXPIRES just
    // above.
    if (!TryStrToInt64(AttributeValue(attributes, "MAX-AGE"), MaxAge))
        MaxAge = -1;
    Version = AttributeValue(attributes, "VERSION");
    Comment = AttributeValue(attributes, "COMMENT");
    // With only MAX-AGE given, an expiry text is made from it. Max-Age=3600 gives a date one hour
    // from now, and 0 gives now, which the cleanup already counts as expired. That SetExpires call
    // derives MaxAge again from the new date.
    if (Expires().empty() && MaxAge >= 0) {
        // Beyond the last representable day the date text holds at its limit.
        const double days = std::min(static_cast<double>(MaxAge) / SecondsPerDay, 4.0e6);
        SetExpires(DateTimeToInternetStr(Now() + days));
    }
}

void TIdCookieRFC2965::LoadProperties(const Attributes& attributes)
{
    TIdCookieRFC2109::LoadProperties(attributes);
    CommentURL = AttributeValue(attributes, "COMMENTURL");
    Discard = HasAttribute(attributes, "DISCARD");
    std::string ports = StripOneQuotePair(AttributeValue(attributes, "PORT"));
    PortList.clear();
    // PORT="80,8080" gives 80 and 8080. The surrounding quotes go first, then each comma-separated
    // piece is trimmed and read as a number.
    while (!ports.empty())
        PortList.push_back(ParseIntText(Trim(Fetch(ports, ",", AsciiCodePage))));
    if (PortList.empty())
        PortList.push_back(DefaultPort);
}

// ---- store ----

int TIdCookieList::IndexOf(std::string_view name) const
{
    // Names compare exactly, with case. The result is -1 when no entry has the name.
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].first == name)
            return static_cast<int>(i);
    return -1;
}

TIdNetscapeCookie& TIdCookies::Add(std::unique_ptr<TIdNetscapeCookie> cookie)
{
    // The store takes ownership here, but the cookie is not under any domain until File is called.
    mItems.push_back(std::move(cookie));
    return *mItems.back();
}

void TIdCookies::Remove(TIdNetscapeCookie* cookie)
{
    // Domain entries go first, so no list keeps a pointer to the cookie that is freed next.
    for (auto& [domain, list] : mDomains)
        std::erase_if(list.Entries, [cookie](const auto& entry) { return entry.second == cookie; });
    std::erase_if(mItems, [cookie](const auto& item) { return item.get() == cookie; });
}

void TIdCookies::File(TIdNetscapeCookie* cookie)
{
    // Domains compare without regard to case, and an unknown domain is appended at the end.
    auto domain = std::find_if(mDomains.begin(), mDomains.end(),
                               [&](const auto& entry) { return SameText(entry.first, cookie->Domain); });
    if (domain == mDomains.end()) {
        mDomains.emplace_back(cookie->Domain, TIdCookieList());
        domain = std::prev(mDomains.end());
    }
    auto& entries = domain->second.Entries;
    const int existing = domain->second.IndexOf(cookie->CookieName);
    if (existing < 0) {
        entries.emplace_back(cookie->CookieName, cookie);
        return;
    }
    TIdNetscapeCookie* old = entries[static_cast<size_t>(existing)].second;
    // The entry keeps its place and gets the new pointer before the old cookie is freed.
    entries[static_cast<size_t>(existing)].second = cookie;
    std::erase_if(mItems, [old](const auto& item) { return item.get() == old; });
}

} // namespace orlent
