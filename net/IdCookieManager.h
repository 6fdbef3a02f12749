#pragma once
// Stores the cookies that responses set and makes the "Cookie" header text
// for later requests.

#include "net/IdCookie.h"
#include "net/IdURI.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orlent {

class TIdCookieManager {
public:
    using TOnNewCookieEvent = std::function<void(TIdCookieManager& sender, TIdNetscapeCookie& cookie, bool& accept)>;
    using TOnManagerEvent = std::function<void(TIdCookieManager& sender, TIdCookies& cookies)>;

    explicit TIdCookieManager(TOnManagerEvent onCreate = {});
    ~TIdCookieManager();
    TIdCookieManager(const TIdCookieManager&) = delete;
    TIdCookieManager& operator=(const TIdCookieManager&) = delete;

    // A "Set-cookie" value, received from host.
    void AddCookie(std::string_view value, std::string_view host);
    // A "Set-cookie2" value; a non-numeric port raises EConvertError.
    void AddCookie2(std::string_view value, std::string_view host);
    // The "Cookie" value for a request to uri; empty when nothing matches.
    std::string GenerateCookieList(const TIdURI& uri, bool secureConnection = false);
    void CleanupCookieList();

    TIdCookies& CookieCollection() { return mCookies; }

    TOnNewCookieEvent OnNewCookie;
    TOnManagerEvent OnDestroy;

private:
    void AddCookieObject(std::unique_ptr<TIdNetscapeCookie> cookie, std::string_view value, std::string_view host);

    TIdCookies mCookies;
};

// The cookie check: may a response from host set a cookie for domain?
bool IsCookieDomainAllowed(std::string_view domain, std::string_view host);
// Does a stored cookie's domain cover the host of a request?
bool CookieDomainMatches(std::string_view domain, std::string_view host);

} // namespace orlent
