#pragma once
// The HTTP/1.x client: prepares a request from a URL, sends it on a direct
// or proxied connection, reads the status line and header block, follows or
// refuses redirects, retries with credentials, and reads the body in its
// framing (length, chunks, or until the peer closes).
//
// Safety against hostile peers: every wait for data is limited by
// ReadTimeout; the status lines and header blocks of a response, interim
// "100 Continue" answers included, must arrive within ReadTimeout in total
// and within MaxHeaderBlockSize bytes, each line within MaxLineLength; a
// body may be limited in total time with BodyTimeout and in size with
// MaxBodySize; error and passed-over bodies are read only up to
// MaxErrorBodySize; memory grows only with the bytes that arrive, never with
// a length the peer announces. RequestTimeout bounds one call as a whole,
// redirects, challenges and bodies included. The body of a followed redirect
// or answered challenge is read only while it is small and quick
// (MaxDrainBodySize, DrainTimeout); otherwise the connection is closed and
// the next request opens a new one. An error's body is read within
// ErrorBodyTimeout in total, so a body that drips still ends in the error's
// status. A request that fails once it has been sent
// closes its connection: the rest of its answer may still come, and must
// never be read as the answer to the next request.

#include "net/IdBuffer.h"
#include "net/IdCookieManager.h"
#include "net/IdHTTPBody.h"
#include "net/IdHTTPHeaderInfo.h"
#include "net/IdTCPConnection.h"
#include "net/IdURI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orlent {

inline constexpr const char* RSHTTPUnknownResponseCode = "Undefined situation";
inline constexpr const char* RSHTTPMethodRequiresVersion = "This request method is supported in HTTP 1.1";
inline constexpr const char* RSIOHandlerPropInvalid = "IOHandler value is not valid";
inline constexpr const char* RSHTTPChunkStarted = "Chunk Started";
inline constexpr const char* RSHTTPControlCharInURL = "URL contains a control character";
inline constexpr const char* RSHTTPInvalidPort = "Invalid port number";
inline constexpr const char* RSHTTPTooManyRedirects = "Too many redirects (%s)";
inline constexpr const char* RSHTTPRedirectProtocol = "Redirect to an unsupported protocol: %s";
inline constexpr const char* RSHTTPIPv6NotSupported = "IPv6 literals are not supported";
inline constexpr const char* RSHTTPNotHTTPResponse = "Not an HTTP response (no status line)";

// A reply that carries the server's error code.
class EIdProtocolReplyError : public EIdException {
public:
    EIdProtocolReplyError(int errorCode, const std::string& message) : EIdException(message), mErrorCode(errorCode) {}
    int ReplyErrorCode() const noexcept { return mErrorCode; }
    const char* ClassName() const noexcept override { return "EIdProtocolReplyError"; }

private:
    int mErrorCode;
};

// A status the client does not accept: the message is the status line, the
// second text the body of that response.
class EIdHTTPProtocolException : public EIdProtocolReplyError {
public:
    EIdHTTPProtocolException(int errorCode, const std::string& statusLine, std::string errorMessage)
        : EIdProtocolReplyError(errorCode, statusLine), mErrorMessage(std::move(errorMessage))
    {
    }
    const std::string& ErrorMessage() const noexcept { return mErrorMessage; }
    const char* ClassName() const noexcept override { return "EIdHTTPProtocolException"; }

private:
    std::string mErrorMessage;
};

// Redirects went on past RedirectMaximum: the message names the count; the
// reply code and second text are those of the last redirect answer.
class EIdHTTPTooManyRedirects : public EIdHTTPProtocolException {
public:
    using EIdHTTPProtocolException::EIdHTTPProtocolException;
    const char* ClassName() const noexcept override { return "EIdHTTPTooManyRedirects"; }
};

ORLENT_EXCEPTION_CLASS(EIdUnknownProtocol, EIdException);
ORLENT_EXCEPTION_CLASS(EIdIOHandlerPropInvalid, EIdException);
// The call took longer than RequestTimeout.
ORLENT_EXCEPTION_CLASS(EIdRequestTimeout, EIdReadTimeout);
inline constexpr const char* RSHTTPRequestTimeout = "Request time limit reached";

enum TIdHTTPMethod { hmHead, hmGet, hmPost, hmOptions, hmTrace, hmPut, hmDelete, hmConnect };
enum TIdHTTPProtocolVersion { pv1_0, pv1_1 };
enum TIdHTTPOption : unsigned { hoInProcessAuth = 1, hoKeepOrigProtocol = 2, hoForceEncodeParams = 4 };
using TIdHTTPOptions = unsigned;
enum TIdHTTPConnectionType { ctNormal, ctSSL, ctProxy, ctSSLProxy };
enum TIdHTTPWhatsNext { wnGoToURL, wnJustExit, wnDontKnow, wnAuthRequest };

class TIdHTTPRequest : public TIdRequestHeaderInfo {
public:
    std::string URL;
    TIdHTTPMethod Method = hmGet;
    TIdStream* Source = nullptr;
    TIdHTTPConnectionType UseProxy = ctNormal;
};

class TIdHTTPResponse : public TIdResponseHeaderInfo {
public:
    std::string ResponseText;
    // From the status line; -1 when none can be read.
    int ResponseCode() const;
    TIdHTTPProtocolVersion ResponseVersion = pv1_1;
    // Reads the version from the status line; left unchanged when unknown.
    void UpdateResponseVersion();
    TIdStream* ContentStream = nullptr;
};

// One request and its response.
class TIdHTTPProtocol {
public:
    TIdHTTPRequest Request;
    TIdHTTPResponse Response;
};

class TIdCustomHTTP : public TIdTCPClient {
public:
    static constexpr int DefaultPort = 80;
    static constexpr int DefaultRedirectMaximum = 15;
    static constexpr int DefaultAuthRetries = 3;
    static constexpr int DefaultMaxHeaderBlockSize = 65536;
    // The most kept of an error body (the rest is not read) and read of a
    // body that is passed over (a followed redirect, an answered challenge).
    static constexpr std::int64_t MaxErrorBodySize = 65536;
    // A passed-over body is read (and the connection kept) only up to this
    // size and within DrainTimeout ms in total.
    static constexpr std::int64_t MaxDrainBodySize = 16384;
    static constexpr int DrainTimeout = 1000;
    // Total time (ms) given to reading an error's body.
    static constexpr int ErrorBodyTimeout = 2000;

    using TRedirectEvent = std::function<void(TIdCustomHTTP& sender, std::string& dest, int& numRedirect,
                                              bool& handled, TIdHTTPMethod& method)>;
    using TAuthorizationEvent =
        std::function<void(TIdCustomHTTP& sender, TIdAuthentication& authentication, bool& handled)>;
    using TSelectAuthorizationEvent =
        std::function<void(TIdCustomHTTP& sender, TIdAuthenticationClass& authClass, const TIdHeaderList& challenges)>;

    TIdCustomHTTP();
    ~TIdCustomHTTP() override;

    // Runs the request cycle with method GET; the body goes to stream.
    void Get(const std::string& url, TIdStream& stream);
    // The body as text; a failure raises and gives no text.
    std::string Get(const std::string& url);
    void Head(const std::string& url);
    void Post(const std::string& url, TIdStream& source, TIdStream& response);
    void Options(const std::string& url);
    void Trace(const std::string& url, TIdStream& response);
    void Put(const std::string& url, TIdStream& source, TIdStream& response);

    int ResponseCode() const { return mProtocol.Response.ResponseCode(); }
    const std::string& ResponseText() const { return mProtocol.Response.ResponseText; }
    TIdHTTPRequest& Request() { return mProtocol.Request; }
    TIdHTTPResponse& Response() { return mProtocol.Response; }
    TIdURI& URL() { return mURI; }

    // Setting the target also sets the remembered host and port.
    void SetHost(const std::string& host);
    void SetPort(int port);

    TIdCookieManager* CookieManager() const { return mCookieManager; }
    // The manager stays the caller's.
    void SetCookieManager(TIdCookieManager* manager);

    TIdHTTPProtocolVersion ProtocolVersion = pv1_1;
    bool HandleRedirects = false;
    int RedirectMaximum = DefaultRedirectMaximum;
    int AuthRetries = DefaultAuthRetries;
    bool AllowCookies = true;
    TIdHTTPOptions HTTPOptions = hoForceEncodeParams;
    TIdProxyConnectionInfo ProxyParams;
    // Total time (ms) allowed for reading one body; 0: only ReadTimeout per wait.
    int BodyTimeout = 0;
    // Total time (ms) allowed for one call (Get, Post, ...) from its start to
    // its last byte, every connection, redirect and body included; past it
    // the call fails with EIdRequestTimeout. 0: no such limit.
    int RequestTimeout = 0;
    // Bytes allowed for the status lines and header blocks of one response,
    // interim responses included.
    int MaxHeaderBlockSize = DefaultMaxHeaderBlockSize;
    // Bytes allowed for one body; a longer one fails with EIdHTTPBodyTooLarge
    // after the allowed bytes went to the stream. 0: no limit.
    std::int64_t MaxBodySize = 0;

    TRedirectEvent OnRedirect;
    TAuthorizationEvent OnAuthorization, OnProxyAuthorization;
    TSelectAuthorizationEvent OnSelectAuthorization, OnSelectProxyAuthorization;

protected:
    void DoRequest(TIdHTTPMethod method, const std::string& url, TIdStream* source, TIdStream* content);

private:
    class TConnectionInput;
    // The status lines and header blocks of one response, interim answers
    // included: one byte budget and one time limit for all of them.
    struct TResponseHead {
        size_t budget = 0;
        TIdReadDeadline deadline;
    };

    // request side
    void PrepareRequest();
    void ApplyRememberedPort(const TIdURI& parsed);
    void SetRequestHost();
    void ChooseConnection();
    void ChooseDirectConnection();
    void ChooseProxyConnection();
    void SetConnectionField();
    bool ConnectToHost();
    void SendRequest();
    void SendAndReadStatusLine(TResponseHead& head);
    void ReadResponseHead(TResponseHead& head);

    // response side
    TResponseHead StartResponseHead() const;
    void ReadStatusLine(TResponseHead& head);
    void RetrieveHeaders(TResponseHead& head);
    void ProcessCookies();
    TIdHTTPWhatsNext ProcessResponse();
    TIdHTTPWhatsNext ProcessRedirect(bool& failed, bool& tooMany);
    bool Authorize(bool proxy);
    // The error of the response; with tooMany, that redirects went on too long.
    [[noreturn]] void RaiseProtocolException(bool tooMany = false);
    void ReadBodyQuietly();
    // limit: bytes the body may have (0: none); totalTime: ms for all of it
    // (0: none).
    void ReadResult(std::int64_t limit, int totalTime);
    bool ResponseKeepAlive();

    // reading under the limits
    std::string ReadResponseLine(TResponseHead& head);
    int ReceiveWithin(const TIdReadDeadline& deadline);
    int NextWait(const TIdReadDeadline& deadline) const;
    // ms left of the call's RequestTimeout (fails once none is left), or
    // IdTimeoutInfinite without one.
    int RequestTimeLeft() const;

    TIdURI mURI;
    TIdHTTPProtocol mProtocol;
    TIdCookieManager* mCookieManager = nullptr;
    std::unique_ptr<TIdCookieManager> mOwnedCookieManager;
    int mRedirectCount = 0;
    int mAuthRetryCount = 0;
    int mAuthProxyRetryCount = 0;
    std::string mCallerURL;
    bool mRequestInFlight = false;
    // The call's RequestTimeout, from its start.
    TIdReadDeadline mRequestDeadline;
};

class TIdHTTP : public TIdCustomHTTP {};

} // namespace orlent
