#include "net/IdHTTP.h"

#include "net/IdTextUtils.h"

#include "base/ValueGuard.h"

#include <algorithm>
#include <vector>

namespace orlent {
namespace {

constexpr const char* ProtocolHTTP = "http";
constexpr const char* ProtocolHTTPS = "https";
constexpr const char* PortHTTP = "80";
constexpr const char* PortHTTPS = "443";
constexpr const char* KeepAliveValue = "keep-alive";
constexpr const char* CloseValue = "close";
constexpr int HttpsPortNumber = 443;
constexpr int MaxPortNumber = 65535;
constexpr int StatusSwitchingProtocols = 101;
constexpr int StatusNoContent = 204;
constexpr int StatusNotModified = 304;
constexpr int StatusUnauthorized = 401;
constexpr int StatusProxyAuthRequired = 407;
// An authentication scheme that keeps asking is given up after this many rounds.
constexpr int MaxAuthSteps = 16;

const char* MethodWord(TIdHTTPMethod method)
{
    switch (method) {
    case hmHead: return "HEAD ";
    case hmGet: return "GET ";
    case hmPost: return "POST ";
    case hmOptions: return "OPTIONS ";
    case hmTrace: return "TRACE ";
    case hmPut: return "PUT ";
    case hmConnect: return "CONNECT ";
    case hmDelete: break;
    }
    return "";
}

bool IsInterimStatus(int code)
{
    return code / 100 == 1 && code != StatusSwitchingProtocols;
}

bool IsAuthChallenge(int code)
{
    return code == StatusUnauthorized || code == StatusProxyAuthRequired;
}

bool NeedsVersion11(TIdHTTPMethod method)
{
    return method == hmOptions || method == hmTrace || method == hmPut || method == hmDelete;
}

// A control byte in a URL would end the request line early and let the
// rest of the text pose as header lines.
void CheckURLText(std::string_view url)
{
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            throw EIdURIException(RSHTTPControlCharInURL);
}

// "http://host?x=1": the query starts right after the authority; a "/" is
// put before it so the host stays the host and the target is "/?x=1".
std::string WithPathBeforeQuery(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    const size_t authority = scheme + 3;
    const size_t end = url.find_first_of("/?#", authority);
    if (end == std::string_view::npos || url[end] == '/')
        return std::string(url);
    return std::string(url.substr(0, end)) + "/" + std::string(url.substr(end));
}

// The port number of a URL text: the runtime's conversion error when it is
// not a number, and no number outside the port range reaches the socket
// (port 0 would only fail later, as a refused connection).
int StrictPort(const std::string& text)
{
    int32_t port = 0;
    if (!TryStrToInt32(text, port))
        throw EConvertError(FormatMessageText(SInvalidInteger, text));
    if (port < 1 || port > MaxPortNumber)
        throw EIdURIException(RSHTTPInvalidPort);
    return port;
}

bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// The scheme a URL reference starts with ("gopher" of "gopher://h/x",
// "javascript" of "javascript:x"); empty for a relative reference.
std::string_view ReferenceScheme(std::string_view url)
{
    if (url.empty() || !((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z')))
        return {};
    for (size_t i = 1; i < url.size(); ++i) {
        if (url[i] == ':')
            return url.substr(0, i);
        if (!IsSchemeChar(url[i]))
            return {};
    }
    return {};
}

// A redirect target as it may be requested. Only http is followed (https
// fails later, as any secure target does); any other scheme would have an
// HTTP request sent to another protocol's server, and "javascript:" or
// "file:" would otherwise be read as a path on this one. Blanks, which a
// request line cannot carry, are percent-encoded.
std::string RedirectTarget(const std::string& target)
{
    const std::string_view scheme = ReferenceScheme(target);
    if (!scheme.empty()) {
        const bool web = SameText(scheme, ProtocolHTTP) || SameText(scheme, ProtocolHTTPS);
        if (!web || target.compare(scheme.size(), 3, "://") != 0)
            throw EIdUnknownProtocol(FormatMessageText(RSHTTPRedirectProtocol, scheme));
    }
    std::string encoded;
    for (char c : target)
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    return encoded;
}

// A status line starts "HTTP/" and its version; anything else is some other
// protocol's greeting or garbage, never a status to report.
bool IsStatusLine(std::string_view line)
{
    return line.size() >= 8 && SameText(line.substr(0, 5), "HTTP/") && line[5] >= '0' && line[5] <= '9';
}

} // namespace

// ---- response ----

int TIdHTTPResponse::ResponseCode() const
{
    std::string rest = ResponseText;
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos)
        return -1;
    rest = Trim(rest.substr(blank + 1));
    int32_t code = -1;
    return TryStrToInt32(rest.substr(0, rest.find(' ')), code) ? code : -1;
}

void TIdHTTPResponse::UpdateResponseVersion()
{
    const std::string version = ResponseText.size() >= 8 ? ResponseText.substr(5, 3) : std::string();
    if (SameText(version, "1.0"))
        ResponseVersion = pv1_0;
    else if (SameText(version, "1.1"))
        ResponseVersion = pv1_1;
}

// ---- client ----

TIdCustomHTTP::TIdCustomHTTP()
{
    SetPort(DefaultPort);
}

TIdCustomHTTP::~TIdCustomHTTP()
{
    try {
        if (IOHandler())
            Disconnect();
    } catch (...) {
        // Closing a socket that is already gone must not escape a destructor.
    }
}

void TIdCustomHTTP::SetHost(const std::string& host)
{
    Host = host;
    mURI.Host = host;
}

void TIdCustomHTTP::SetPort(int port)
{
    Port = port;
    mURI.Port = std::to_string(port);
}

void TIdCustomHTTP::SetCookieManager(TIdCookieManager* manager)
{
    mOwnedCookieManager.reset();
    mCookieManager = manager;
}

void TIdCustomHTTP::Get(const std::string& url, TIdStream& stream) { DoRequest(hmGet, url, nullptr, &stream); }

std::string TIdCustomHTTP::Get(const std::string& url)
{
    TIdStringStream stream;
    Get(url, stream);
    return stream.DataString();
}

void TIdCustomHTTP::Head(const std::string& url) { DoRequest(hmHead, url, nullptr, nullptr); }

void TIdCustomHTTP::Post(const std::string& url, TIdStream& source, TIdStream& response)
{
    DoRequest(hmPost, url, &source, &response);
}

void TIdCustomHTTP::Options(const std::string& url) { DoRequest(hmOptions, url, nullptr, nullptr); }

void TIdCustomHTTP::Trace(const std::string& url, TIdStream& response) { DoRequest(hmTrace, url, nullptr, &response); }

void TIdCustomHTTP::Put(const std::string& url, TIdStream& source, TIdStream& response)
{
    DoRequest(hmPut, url, &source, &response);
}

void TIdCustomHTTP::DoRequest(TIdHTTPMethod method, const std::string& url, TIdStream* source, TIdStream* content)
{
    const std::int64_t start = content ? content->Position() : 0;
    mAuthRetryCount = 0;
    mAuthProxyRetryCount = 0;
    mCallerURL = url;
    TIdHTTPRequest& request = mProtocol.Request;
    request.URL = url;
    request.Method = method;
    request.Source = source;
    mProtocol.Response.ContentStream = content;
    mRequestDeadline = TIdReadDeadline(RequestTimeout);
    try {
        for (bool again = true; again;) {
            ++mRedirectCount;
            PrepareRequest();
            TResponseHead head;
            SendAndReadStatusLine(head);
            ReadResponseHead(head);
            const TIdHTTPWhatsNext next = ProcessResponse();
            mRequestInFlight = false;
            switch (next) {
            case wnGoToURL:
                if (content) {
                    content->SetPosition(start);
                    content->SetSize(start);
                }
                // Only a real redirect starts the count of attempts afresh: a
                // challenge answered on a closed connection also comes here,
                // and resetting then would let a server ask for ever.
                if (!IsAuthChallenge(mProtocol.Response.ResponseCode())) {
                    mAuthRetryCount = 0;
                    mAuthProxyRetryCount = 0;
                }
                break;
            case wnAuthRequest:
                --mRedirectCount;
                request.URL = mCallerURL;
                break;
            case wnJustExit: again = false; break;
            case wnDontKnow: throw EIdException(RSHTTPUnknownResponseCode);
            }
        }
    } catch (...) {
        mRedirectCount = 0;
        mRequestDeadline = TIdReadDeadline();
        // Once a request is out, its answer may still be on the way: what
        // comes next on this connection is not the answer to the next request.
        if (mRequestInFlight || !ResponseKeepAlive())
            Disconnect();
        mRequestInFlight = false;
        throw;
    }
    mRequestDeadline = TIdReadDeadline();
    if (!ResponseKeepAlive())
        Disconnect();
    mRedirectCount = 0;
}

// ---- preparing the request ----

void TIdCustomHTTP::PrepareRequest()
{
    TIdHTTPRequest& request = mProtocol.Request;
    CheckURLText(request.URL);
    const TIdURI parsed(WithPathBeforeQuery(request.URL));
    // "[::1]:8080" would otherwise split at its first colon into a host "["
    // and a port that is no number.
    if (!parsed.Host.empty() && parsed.Host.front() == '[')
        throw EIdURIException(RSHTTPIPv6NotSupported);
    if (!parsed.Username.empty()) {
        request.Username = parsed.Username;
        request.Password = parsed.Password;
    }
    mURI.Username = request.Username;
    mURI.Password = request.Password;
    mURI.Path = TIdURI::URLMerge(mURI.Path, parsed.Path);
    mURI.Document = parsed.Document;
    mURI.Params = parsed.Params;
    if (!parsed.Host.empty())
        mURI.Host = parsed.Host;
    mURI.Protocol = parsed.Protocol.empty() ? std::string(ProtocolHTTP) : parsed.Protocol;
    ApplyRememberedPort(parsed);

    request.URL = mURI.Path + mURI.Document + mURI.Params;
    if (request.Method == hmOptions && parsed.Document == "*")
        request.URL = "*";
    if (request.URL.empty())
        request.URL = "/"; // a request target is never empty
    if (NeedsVersion11(request.Method) && ProtocolVersion != pv1_1)
        throw EIdException(RSHTTPMethodRequiresVersion);
    const bool hasSource = request.Method == hmPost || request.Method == hmPut;
    request.SetContentLength(hasSource && request.Source ? request.Source->Size() : -1);
    SetRequestHost();
}

void TIdCustomHTTP::ApplyRememberedPort(const TIdURI& parsed)
{
    if (!parsed.Port.empty()) {
        mURI.Port = parsed.Port;
        return;
    }
    int32_t port = 0;
    if (!TryStrToInt32(mURI.Port, port))
        port = 0;
    if (port != 0 && port != DefaultPort && port != HttpsPortNumber)
        return;
    if (SameText(mURI.Protocol, ProtocolHTTP))
        mURI.Port = PortHTTP;
    else if (SameText(mURI.Protocol, ProtocolHTTPS))
        mURI.Port = PortHTTPS;
    else
        throw EIdUnknownProtocol("");
}

void TIdCustomHTTP::SetRequestHost()
{
    TIdHTTPRequest& request = mProtocol.Request;
    request.Host = mURI.Port == PortHTTP ? mURI.Host : mURI.Host + ":" + mURI.Port;
}

// ---- the connection ----

void TIdCustomHTTP::ChooseConnection()
{
    if (ProxyParams.ProxyServer().empty())
        ChooseDirectConnection();
    else
        ChooseProxyConnection();
    SetConnectionField();
}

void TIdCustomHTTP::ChooseDirectConnection()
{
    const int port = StrictPort(mURI.Port);
    if (!SameText(Host, mURI.Host) || Port != port) {
        if (IOHandler())
            Disconnect();
        Host = mURI.Host;
        Port = port;
    }
    // No encrypting handler exists in this program: secure targets fail here.
    if (SameText(mURI.Protocol, ProtocolHTTPS))
        throw EIdIOHandlerPropInvalid(RSIOHandlerPropInvalid);
    mProtocol.Request.UseProxy = ctNormal;
}

void TIdCustomHTTP::ChooseProxyConnection()
{
    if (IOHandler() && (!SameText(Host, ProxyParams.ProxyServer()) || Port != ProxyParams.ProxyPort()))
        Disconnect();
    Host = ProxyParams.ProxyServer();
    Port = ProxyParams.ProxyPort();
    if (SameText(mURI.Protocol, ProtocolHTTPS))
        throw EIdIOHandlerPropInvalid(RSIOHandlerPropInvalid);
    mProtocol.Request.UseProxy = ctProxy;
    mProtocol.Request.URL = mURI.GetURI();
}

void TIdCustomHTTP::SetConnectionField()
{
    TIdHTTPRequest& request = mProtocol.Request;
    if (ProtocolVersion != pv1_0 || !request.Connection.empty())
        return;
    if (request.UseProxy == ctNormal)
        request.Connection = KeepAliveValue;
    else if (request.UseProxy == ctProxy)
        request.ProxyConnection = KeepAliveValue;
}

// A kept connection may have been closed by the server just before the
// request went out; that request never reached it, so it is sent once more
// on a new connection (unless it carries a body, which may be half sent).
void TIdCustomHTTP::SendAndReadStatusLine(TResponseHead& head)
{
    const auto exchange = [this, &head] {
        SendRequest();
        head = StartResponseHead();
        ReadStatusLine(head);
    };
    const bool reused = ConnectToHost();
    try {
        exchange();
        return;
    } catch (const EIdException& e) {
        const bool stale = dynamic_cast<const EIdConnClosedGracefully*>(&e) || dynamic_cast<const EIdSocketError*>(&e);
        if (!reused || !stale || mProtocol.Request.Source || InputBuffer().Size() > 0)
            throw;
    }
    Disconnect();
    ConnectToHost();
    exchange();
}

void TIdCustomHTTP::ReadResponseHead(TResponseHead& head)
{
    RetrieveHeaders(head);
    // Every interim answer (100 Continue, 102 Processing, 103 Early Hints,
    // ...) comes before the final one and is passed over; 101 would switch
    // the connection to another protocol, which this client never asks for,
    // so it counts as the final answer and fails the request.
    while (IsInterimStatus(mProtocol.Response.ResponseCode())) {
        ReadStatusLine(head);
        RetrieveHeaders(head);
    }
}

bool TIdCustomHTTP::ConnectToHost()
{
    ChooseConnection();
    if (!ResponseKeepAlive() && IOHandler())
        Disconnect();
    if (IOHandler()) {
        // Only a look at whether the peer closed the kept connection: no
        // wait, or every request on a kept-alive connection would pay for one.
        // A connection the peer reset is as good as closed: a new one is made.
        try {
            ReadFromStack(false, 0, false);
        } catch (const EIdSocketError&) {
            Disconnect();
        }
        // Bytes left from the previous response cannot belong to the next
        // one: the connection is out of step and is not reused.
        if (InputBuffer().Size() > 0)
            Disconnect();
    }
    if (Connected())
        return true;
    const int left = RequestTimeLeft();
    Connect(left == IdTimeoutInfinite || (ReadTimeout > 0 && ReadTimeout < left) ? ReadTimeout : left);
    return false;
}

void TIdCustomHTTP::SendRequest()
{
    TIdHTTPRequest& request = mProtocol.Request;
    mRequestInFlight = true;
    request.SetHeaders();
    ProxyParams.SetHeaders(request.RawHeaders());
    if (mCookieManager) {
        const std::string cookies = mCookieManager->GenerateCookieList(mURI, false);
        if (!cookies.empty())
            request.RawHeaders().SetValue("Cookie", cookies);
    }
    OpenWriteBuffer();
    try {
        WriteLn(std::string(MethodWord(request.Method)) + request.URL +
                (ProtocolVersion == pv1_0 ? " HTTP/1.0" : " HTTP/1.1"));
        for (const std::string& line : request.RawHeaders().Lines())
            if (!line.empty())
                WriteLn(line);
        WriteLn();
        CloseWriteBuffer();
    } catch (...) {
        CancelWriteBuffer();
        throw;
    }
    if (request.Source && (request.Method == hmPost || request.Method == hmPut))
        WriteStream(*request.Source);
}

// ---- reading under the limits ----

namespace {

// The shorter of two waits, either of which may be IdTimeoutInfinite.
int ShorterWait(int a, int b)
{
    if (a == IdTimeoutInfinite)
        return b;
    return b == IdTimeoutInfinite ? a : std::min(a, b);
}

} // namespace

// The connection as the body reader sees it: its waits are cut short by
// the read time-out and the call's RequestTimeout as well as by the
// reader's own deadline.
class TIdCustomHTTP::TConnectionInput : public TIdResponseInput {
public:
    explicit TConnectionInput(TIdCustomHTTP& http) : mHttp(http) {}
    TIdManagedBuffer& Held() override { return mHttp.InputBuffer(); }
    void ReceiveMore(const TIdReadDeadline& deadline) override
    {
        if (mHttp.ReceiveWithin(deadline) <= 0)
            throw EIdConnClosedGracefully(RSConnectionClosedGracefully);
    }
    bool ReceiveUntilClose(const TIdReadDeadline& deadline) override
    {
        if (mHttp.ClosedGracefully() || !mHttp.Connected())
            return false;
        try {
            return mHttp.ReceiveWithin(deadline) > 0;
        } catch (const EIdConnClosedGracefully&) {
            return false;
        }
    }
    void Delivered(std::int64_t bytes) override { mHttp.DoWork(wmRead, bytes); }

private:
    TIdCustomHTTP& mHttp;
};

int TIdCustomHTTP::RequestTimeLeft() const
{
    if (!mRequestDeadline.IsSet())
        return IdTimeoutInfinite;
    const int left = mRequestDeadline.Left();
    if (left <= 0)
        throw EIdRequestTimeout(RSHTTPRequestTimeout);
    return left;
}

int TIdCustomHTTP::NextWait(const TIdReadDeadline& deadline) const
{
    int wait = ShorterWait(ReadTimeout > 0 ? ReadTimeout : IdTimeoutInfinite, RequestTimeLeft());
    if (!deadline.IsSet())
        return wait;
    const int left = deadline.Left();
    if (left <= 0)
        throw EIdReadTimeout(RSReadTimeout);
    return ShorterWait(wait, left);
}

// One wait for data; a wait that the call's RequestTimeout cut short fails
// as the call's time-out, not as a read's.
int TIdCustomHTTP::ReceiveWithin(const TIdReadDeadline& deadline)
{
    try {
        return ReadFromStack(true, NextWait(deadline), true);
    } catch (const EIdReadTimeout&) {
        RequestTimeLeft();
        throw;
    }
}

std::string TIdCustomHTTP::ReadResponseLine(TResponseHead& head)
{
    TConnectionInput input(*this);
    return orlent::ReadResponseLine(input, head.budget, MaxLineLength, head.deadline);
}

// ---- the response ----

TIdCustomHTTP::TResponseHead TIdCustomHTTP::StartResponseHead() const
{
    // The status lines and header blocks of a response, and of every interim
    // answer before it, must come within one read time-out and one budget in
    // total: a peer that trickles a byte at a time, or repeats "100 Continue"
    // for ever, cannot hold the caller any longer.
    return {static_cast<size_t>(std::max(MaxHeaderBlockSize, 0)), TIdReadDeadline(ReadTimeout)};
}

void TIdCustomHTTP::ReadStatusLine(TResponseHead& head)
{
    std::string line = ReadResponseLine(head);
    // No status to report: the reply code says none could be read, and the
    // peer's bytes are not passed off as one.
    if (!IsStatusLine(line))
        throw EIdHTTPProtocolException(-1, RSHTTPNotHTTPResponse, {});
    mProtocol.Response.ResponseText = std::move(line);
}

void TIdCustomHTTP::RetrieveHeaders(TResponseHead& head)
{
    TIdHTTPResponse& response = mProtocol.Response;
    TIdHeaderList& raw = response.RawHeaders();
    raw.Clear();
    for (;;) {
        std::string line;
        try {
            line = ReadResponseLine(head);
        } catch (const EIdConnClosedGracefully&) {
            if (raw.Count() == 0)
                throw;
            Disconnect();
            break;
        }
        if (line.empty())
            break;
        raw.Add(line);
    }
    response.ProcessHeaders();
    ProcessCookies();
}

void TIdCustomHTTP::ProcessCookies()
{
    if (!mCookieManager && AllowCookies) {
        mOwnedCookieManager = std::make_unique<TIdCookieManager>();
        mCookieManager = mOwnedCookieManager.get();
    }
    if (!mCookieManager)
        return;
    const TIdHeaderList& raw = mProtocol.Response.RawHeaders();
    TIdHeaderList cookies, cookies2;
    raw.Extract("Set-cookie", &cookies);
    raw.Extract("Set-cookie2", &cookies2);
    // A cookie the store cannot take is dropped; it never fails the request.
    for (const std::string& value : cookies.Lines())
        try {
            mCookieManager->AddCookie(value, mURI.Host);
        } catch (const std::exception&) {
        }
    for (const std::string& value : cookies2.Lines())
        try {
            mCookieManager->AddCookie2(value, mURI.Host);
        } catch (const std::exception&) {
        }
}

bool TIdCustomHTTP::ResponseKeepAlive()
{
    TIdHTTPResponse& response = mProtocol.Response;
    response.UpdateResponseVersion();
    if (!IOHandler())
        return false;
    CheckForDisconnect(false);
    if (!Connected())
        return false;
    const std::string connection = Trim(response.Connection);
    const std::string proxyConnection = Trim(response.ProxyConnection);
    if (ProtocolVersion == pv1_0)
        return SameText(connection, KeepAliveValue) || SameText(proxyConnection, KeepAliveValue);
    return !SameText(connection, CloseValue) && !SameText(proxyConnection, CloseValue);
}

TIdHTTPWhatsNext TIdCustomHTTP::ProcessResponse()
{
    TIdHTTPResponse& response = mProtocol.Response;
    const int code = response.ResponseCode();
    if ((code / 100 == 3 && code != StatusNotModified) || !response.Location.empty()) {
        bool failed = false, tooMany = false;
        const TIdHTTPWhatsNext next = ProcessRedirect(failed, tooMany);
        if (failed || tooMany)
            RaiseProtocolException(tooMany);
        if (IOHandler() && Connected())
            ReadBodyQuietly();
        return next;
    }
    bool authRetry = false;
    if (code / 100 != 2) {
        if (IsAuthChallenge(code)) {
            const bool proxy = code == StatusProxyAuthRequired;
            const int made = proxy ? mAuthProxyRetryCount : mAuthRetryCount;
            if (made >= AuthRetries || !Authorize(proxy)) {
                auto& auth = proxy ? ProxyParams.Authentication : mProtocol.Request.Authentication;
                if (auth)
                    auth->Reset();
                RaiseProtocolException();
            }
            authRetry = (HTTPOptions & hoInProcessAuth) != 0;
        } else {
            RaiseProtocolException();
        }
    }
    if (!IOHandler() || !Connected())
        return code / 100 == 2 ? wnDontKnow : wnGoToURL;
    if (authRetry) {
        ReadBodyQuietly();
        return wnAuthRequest;
    }
    if (code != StatusNoContent)
        ReadResult(MaxBodySize, BodyTimeout);
    return wnJustExit;
}

TIdHTTPWhatsNext TIdCustomHTTP::ProcessRedirect(bool& failed, bool& tooMany)
{
    TIdHTTPRequest& request = mProtocol.Request;
    std::string target = mProtocol.Response.Location;
    TIdHTTPMethod method = request.Method;
    int count = mRedirectCount;
    if (HandleRedirects && mRedirectCount < RedirectMaximum) {
        bool handled = true;
        if (OnRedirect)
            OnRedirect(*this, target, count, handled, method);
        failed = !handled;
        if (!failed)
            request.URL = RedirectTarget(target);
        request.Method = method;
        return wnGoToURL;
    }
    bool handled = HandleRedirects;
    if (OnRedirect)
        OnRedirect(*this, target, count, handled, method);
    failed = !handled;
    if (handled)
        mProtocol.Response.Location = target;
    // A client that follows redirects and is still sent on has met a loop or
    // a server that never arrives: an error, not an empty success.
    tooMany = handled && HandleRedirects;
    return wnJustExit;
}

bool TIdCustomHTTP::Authorize(bool proxy)
{
    TIdHTTPResponse& response = mProtocol.Response;
    TIdHTTPRequest& request = mProtocol.Request;
    ++(proxy ? mAuthProxyRetryCount : mAuthRetryCount);
    std::shared_ptr<TIdAuthentication>& auth = proxy ? ProxyParams.Authentication : request.Authentication;
    const TIdHeaderList& challenges = proxy ? response.ProxyAuthenticate : response.WWWAuthenticate;
    if (!auth) {
        TIdAuthenticationClass authClass = nullptr;
        for (const std::string& challenge : challenges.Lines()) {
            authClass = FindAuthClass(challenge.substr(0, challenge.find(' ')));
            if (authClass)
                break;
        }
        if (!authClass)
            return false;
        const TSelectAuthorizationEvent& select = proxy ? OnSelectProxyAuthorization : OnSelectAuthorization;
        if (select)
            select(*this, authClass, challenges);
        if (!authClass)
            return false;
        auth = authClass->Create();
    }
    const TAuthorizationEvent& ask = proxy ? OnProxyAuthorization : OnAuthorization;
    if (!ask)
        return false;
    std::string& username = proxy ? ProxyParams.ProxyUsername : request.Username;
    std::string& password = proxy ? ProxyParams.ProxyPassword : request.Password;
    auth->SetUsername(username);
    auth->SetPassword(password);
    auth->SetAuthParams(challenges);
    for (int step = 0; step < MaxAuthSteps; ++step) {
        switch (auth->Next()) {
        case TIdAuthWhatsNext::wnDoRequest: return true;
        case TIdAuthWhatsNext::wnFail: return false;
        case TIdAuthWhatsNext::wnAskTheProgram: {
            bool handled = false;
            ask(*this, *auth, handled);
            if (!handled)
                return false;
            (proxy ? ProxyParams.BasicAuthentication : request.BasicAuthentication) = true;
            username = auth->Username();
            password = auth->Password();
            break;
        }
        }
    }
    return false;
}

// A passed-over body keeps its connection only when it is small and comes
// at once: a large or slow one is not worth waiting for, and the next
// request of the chain opens a new connection instead.
void TIdCustomHTTP::ReadBodyQuietly()
{
    TIdSinkStream discard; // only the framing of a passed-over body matters
    TValueGuard<TIdStream*> stream(mProtocol.Response.ContentStream, &discard);
    try {
        std::int64_t length = 0;
        const TBodyFraming framing = ChooseBodyFraming(mProtocol.Response.RawHeaders(), length);
        if (framing == TBodyFraming::UntilClose || (framing == TBodyFraming::Length && length > MaxDrainBodySize)) {
            Disconnect();
            return;
        }
        ReadResult(MaxDrainBodySize, DrainTimeout);
    } catch (const EIdRequestTimeout&) {
        throw;
    } catch (const std::exception&) {
        // The rest of the body may still come: the connection is not reused.
        Disconnect();
    }
}

void TIdCustomHTTP::RaiseProtocolException(bool tooMany)
{
    TIdStringStream body;
    if (IOHandler() && Connected()) {
        TValueGuard<TIdStream*> stream(mProtocol.Response.ContentStream, &body);
        try {
            ReadResult(MaxErrorBodySize, ErrorBodyTimeout);
        } catch (const EIdException&) {
            // A cut-off, oversized, slow or badly framed error body is still
            // worth showing as far as it came; the status is the error. The
            // rest of it may still come: the connection is not reused.
            Disconnect();
        }
    }
    const TIdHTTPResponse& response = mProtocol.Response;
    if (tooMany)
        throw EIdHTTPTooManyRedirects(response.ResponseCode(),
                                      FormatMessageText(RSHTTPTooManyRedirects, std::to_string(mRedirectCount)),
                                      body.DataString());
    throw EIdHTTPProtocolException(response.ResponseCode(), response.ResponseText, body.DataString());
}

void TIdCustomHTTP::ReadResult(std::int64_t limit, int totalTime)
{
    TIdHTTPResponse& response = mProtocol.Response;
    if (!response.ContentStream)
        return;
    std::int64_t length = 0;
    const TBodyFraming framing = ChooseBodyFraming(response.RawHeaders(), length);
    if (framing == TBodyFraming::None)
        return;
    if (framing == TBodyFraming::Chunked)
        DoStatus(hsStatusText, RSHTTPChunkStarted);
    TConnectionInput input(*this);
    TIdHTTPBodyReader reader(input, *response.ContentStream,
                             {limit, totalTime, static_cast<size_t>(std::max(MaxHeaderBlockSize, 0)), MaxLineLength});
    BeginWork(wmRead, framing == TBodyFraming::Length ? length : 0);
    try {
        reader.Read(framing, length);
    } catch (...) {
        EndWork(wmRead);
        throw;
    }
    EndWork(wmRead);
}

} // namespace orlent
