#pragma once
// The headers of requests and responses as typed fields, written into and
// read from their raw header lists.

#include "net/IdAuthentication.h"
#include "net/IdDateTime.h"
#include "net/IdHeaderList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlent {

inline constexpr const char* RSHTTPConflictingLengths = "Conflicting Content-Length values";
inline constexpr const char* RSHTTPInvalidContentLength = "Invalid Content-Length";

// The Content-Length of a header list, the one reading used for framing a
// body and for the typed field alike. Read in 64 bits, so a body beyond
// 2 GiB keeps its exact framing. Every line, and every item of a comma list,
// must be decimal digits alone and give the same number: a sign, a blank
// inside ("3 0") or differing lengths would let the peer frame the body one
// way here and another way in a proxy. Length is -1 when there is none or
// the value is refused; Refused then names why (one of the messages above).
struct TContentLengthRead {
    std::int64_t Length = -1;
    const char* Refused = nullptr;
};
TContentLengthRead ReadContentLength(const TIdHeaderList& raw);

class TIdEntityHeaderInfo {
public:
    // Requests carry long values (cookies, credentials) on one line.
    static constexpr int RawFoldLength = 1024;

    TIdEntityHeaderInfo();
    virtual ~TIdEntityHeaderInfo() = default;

    virtual void Clear();
    // Fills the raw header list from the fields.
    virtual void SetHeaders();
    // Fills the fields from the raw header list.
    virtual void ProcessHeaders();

    // -1 for none; a value the headers gave that was refused is also -1,
    // and ContentLengthRefused() says why (null otherwise).
    std::int64_t ContentLength() const { return mContentLength; }
    void SetContentLength(std::int64_t value);
    bool HasContentLength() const { return mHasContentLength; }
    const char* ContentLengthRefused() const { return mContentLengthRefused; }

    TIdHeaderList& RawHeaders() { return mRawHeaders; }
    const TIdHeaderList& RawHeaders() const { return mRawHeaders; }
    TIdHeaderList& CustomHeaders() { return mCustomHeaders; }
    const TIdHeaderList& CustomHeaders() const { return mCustomHeaders; }

    std::string Connection, ContentVersion, ContentEncoding, ContentLanguage, ContentType;
    int32_t ContentRangeStart = 0, ContentRangeEnd = 0;
    std::string CacheControl, Pragma;
    TDateTime Date = 0, Expires = 0, LastModified = 0;

protected:
    void SetEntityHeaders();
    void ProcessEntityHeaders();

    TIdHeaderList mRawHeaders;
    TIdHeaderList mCustomHeaders;

private:
    std::int64_t mContentLength = -1;
    bool mHasContentLength = false;
    const char* mContentLengthRefused = nullptr;
};

class TIdRequestHeaderInfo : public TIdEntityHeaderInfo {
public:
    TIdRequestHeaderInfo();
    void Clear() override;
    void SetHeaders() override;
    void ProcessHeaders() override;
    void Assign(const TIdRequestHeaderInfo& source) { *this = source; }

    std::string Accept, AcceptCharSet, AcceptEncoding, AcceptLanguage, From, Referer, UserAgent, Host,
        ProxyConnection, Username, Password;
    bool BasicAuthentication = false;
    // Shared so that an assigned copy keeps a working object.
    std::shared_ptr<TIdAuthentication> Authentication;
};

class TIdResponseHeaderInfo : public TIdEntityHeaderInfo {
public:
    TIdResponseHeaderInfo();
    void Clear() override;
    void ProcessHeaders() override;
    void Assign(const TIdResponseHeaderInfo& source) { *this = source; }

    std::string Location, Server, ProxyConnection;
    TIdHeaderList WWWAuthenticate, ProxyAuthenticate;
};

class TIdProxyConnectionInfo {
public:
    void Clear();
    // Adds "Proxy-Authorization" when there are credentials.
    void SetHeaders(TIdHeaderList& headers);

    const std::string& ProxyServer() const { return mProxyServer; }
    void SetProxyServer(std::string_view value);
    int ProxyPort() const { return mProxyPort; }
    void SetProxyPort(int value);

    std::string ProxyUsername, ProxyPassword;
    bool BasicAuthentication = false;
    std::shared_ptr<TIdAuthentication> Authentication;

private:
    std::string mProxyServer;
    int mProxyPort = 0;
};

} // namespace orlent
