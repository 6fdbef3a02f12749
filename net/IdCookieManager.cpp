#include "net/IdCookieManager.h"

#include "net/IdDateTime.h"
#include "net/IdTextUtils.h"

#include <algorithm>

namespace orlent {
namespace {

bool IsDottedIPv4(std::string_view host)
{
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        const std::string_view part = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        int32_t value = 0;
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) {
                return c >= '0' && c <= '9';
            }) || !TryStrToInt32(part, value) || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            return parts == 4;
        start = dot + 1;
    }
}

// The host from its first "." on; the whole host when it has none.
std::string_view ParentDomain(std::string_view host)
{
    const size_t dot = host.find('.');
    return dot == std::string_view::npos ? host : host.substr(dot);
}

// ".com" or "com.": a domain of one label would cover every host under a
// top-level name, so any site there could set cookies for all the others.
bool IsSingleLabelDomain(std::string_view domain)
{
    if (!domain.empty() && domain.front() == '.')
        domain.remove_prefix(1);
    if (!domain.empty() && domain.back() == '.')
        domain.remove_suffix(1);
    return domain.find('.') == std::string_view::npos;
}

// Releases the lock on every way out, exceptions included.
class ReadGuard {
public:
    explicit ReadGuard(TMultiReadExclusiveWriteSynchronizer& lock) : mLock(lock) { mLock.BeginRead(); }
    ~ReadGuard() { mLock.EndRead(); }

private:
    TMultiReadExclusiveWriteSynchronizer& mLock;
};

class WriteGuard {
public:
    explicit WriteGuard(TMultiReadExclusiveWriteSynchronizer& lock) : mLock(lock) { mLock.BeginWrite(); }
    ~WriteGuard() { mLock.EndWrite(); }

private:
    TMultiReadExclusiveWriteSynchronizer& mLock;
};

} // namespace

bool IsCookieDomainAllowed(std::string_view domain, std::string_view host)
{
    if (IsDottedIPv4(host))
        return domain == host;
    if (host.empty() || host.front() != '.') {
        if (domain.empty() || domain.front() != '.')
            return domain == host;
        return !IsSingleLabelDomain(domain) && domain == ParentDomain(host);
    }
    return !IsSingleLabelDomain(domain) && SameText(domain, ParentDomain(host));
}

bool CookieDomainMatches(std::string_view domain, std::string_view host)
{
    // Only the host itself or a host below the domain: a bare substring test
    // would hand the cookies of "a.com" to "evila.com" and "a.com.evil.net".
    if (!domain.empty() && domain.front() == '.')
        domain.remove_prefix(1);
    if (domain.empty() || host.size() < domain.size())
        return false;
    const std::string_view tail = host.substr(host.size() - domain.size());
    if (!SameText(tail, domain))
        return false;
    return host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.';
}

TIdCookieManager::TIdCookieManager(TOnManagerEvent onCreate)
{
    if (onCreate)
        onCreate(*this, mCookies);
}

TIdCookieManager::~TIdCookieManager()
{
    CleanupCookieList();
    if (OnDestroy)
        OnDestroy(*this, mCookies);
}

void TIdCookieManager::AddCookie(std::string_view value, std::string_view host)
{
    AddCookieObject(std::make_unique<TIdCookieRFC2109>(), value, host);
}

void TIdCookieManager::AddCookie2(std::string_view value, std::string_view host)
{
    AddCookieObject(std::make_unique<TIdCookieRFC2965>(), value, host);
}

void TIdCookieManager::AddCookieObject(std::unique_ptr<TIdNetscapeCookie> cookie, std::string_view value,
                                       std::string_view host)
{
    // A line break (or NUL) inside would travel into the Cookie line of
    // later requests and end it early: such a cookie is dropped.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return;
    cookie->SetCookieText(value);
    if (cookie->Domain.empty())
        cookie->Domain = host;
    if (!IsCookieDomainAllowed(cookie->Domain, host))
        return;
    bool accept = true;
    if (OnNewCookie)
        OnNewCookie(*this, *cookie, accept);
    if (!accept)
        return;
    WriteGuard guard(mCookies.Lock());
    mCookies.File(&mCookies.Add(std::move(cookie)));
}

void TIdCookieManager::CleanupCookieList()
{
    WriteGuard guard(mCookies.Lock());
    const TDateTime now = Now();
    std::vector<TIdNetscapeCookie*> expired;
    for (int i = 0; i < mCookies.Count(); ++i) {
        TIdNetscapeCookie& cookie = mCookies.Item(i);
        // An expiry of exactly now (a max age of 0) has passed already.
        if (!cookie.Expires().empty() && StrInternetToDateTime(cookie.Expires()) <= now)
            expired.push_back(&cookie);
    }
    for (TIdNetscapeCookie* cookie : expired)
        mCookies.Remove(cookie);
}

std::string TIdCookieManager::GenerateCookieList(const TIdURI& uri, bool secureConnection)
{
    CleanupCookieList();
    std::vector<const TIdNetscapeCookie*> taken;
    {
        ReadGuard guard(mCookies.Lock());
        for (const auto& [domain, list] : mCookies.Domains()) {
            if (!CookieDomainMatches(domain, uri.Host))
                continue;
            for (const auto& entry : list.Entries) {
                const TIdNetscapeCookie& cookie = *entry.second;
                if (!cookie.Path.empty() && uri.Path.compare(0, cookie.Path.size(), cookie.Path) == 0 &&
                    (!cookie.Secure || secureConnection) && !cookie.Value.empty())
                    taken.push_back(&cookie);
            }
        }
        std::stable_sort(taken.begin(), taken.end(),
                         [](const auto* a, const auto* b) { return a->Path < b->Path; });
        std::string text;
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
            if (!text.empty())
                text += "; ";
            text += (*it)->CookieName + "=" + (*it)->Value;
        }
        return text;
    }
}

} // namespace orlent
