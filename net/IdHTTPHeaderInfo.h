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

    int32_t ContentLength() const { return mContentLength; }
    void SetContentLength(int32_t value);
    bool HasContentLength() const { return mHasContentLength; }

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
    int32_t mContentLength = -1;
    bool mHasContentLength = false;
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
