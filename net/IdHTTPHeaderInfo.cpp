/*
 * Converts between HTTP header fields held as members and a raw header list, and reads
 * Content-Length for body framing. The entity class holds the fields that requests and responses
 * share, plus the raw list; the request and response classes add their own fields and call the
 * entity steps for the shared ones. SetHeaders rebuilds the raw list from the fields, and
 * ProcessHeaders fills the fields from the raw list. The proxy class keeps proxy credentials and
 * drops its authentication object whenever the server or port changes.
 */
#include "net/IdHTTPHeaderInfo.h"

#include "base/NumText.h"
#include "net/IdTextUtils.h"

#include <algorithm>

namespace orlent {
namespace {

constexpr const char* DefaultContentType = "text/html";
constexpr const char* DefaultAccept = "text/html, */*";
constexpr const char* DefaultUserAgent = "Mozilla/3.0 (compatible; Orlent)";
constexpr std::string_view RangeUnit = "bytes=";
// Header texts are ASCII where they are cut: no double-byte characters to step over.
constexpr int AsciiCodePage = 0;

// An empty field writes no line, so an unset field is never sent as a blank header.
void SetIfNotEmpty(TIdHeaderList& headers, std::string_view name, const std::string& value)
{
    if (!value.empty())
        headers.SetValue(name, value);
}

// A date at or below 0 counts as not given; Clear sets every date to 0.
void SetDateIfGiven(TIdHeaderList& headers, std::string_view name, TDateTime value)
{
    if (value > 0)
        headers.SetValue(name, DateTimeToInternetStr(value));
}

// The authentication object's text, or a basic one made from the names.
void SetAuthorization(TIdHeaderList& headers, std::string_view name, std::shared_ptr<TIdAuthentication>& auth,
                      bool basic, const std::string& username, const std::string& password)
{
    // The object made here is stored through the reference, so later calls reuse it with the names
    // it was first made with.
    if (!auth && basic) {
        auth = std::make_shared<TIdBasicAuthentication>();
        auth->SetUsername(username);
        auth->SetPassword(password);
    }
    if (auth)
        SetIfNotEmpty(headers, name, auth->Authentication());
}

// Text that is not a 32-bit integer after trimming gives 0, as does an empty range end such as the
// one in "bytes=500-".
int32_t IntOrZero(const std::string& text)
{
    int32_t value = 0;
    return TryStrToInt32(Trim(text), value) ? value : 0;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Each Content-Length line, and each comma-separated item in it, must be plain digits that fit 64
// bits and equal every other item. "10, 10" gives 10; "10, 12" is refused as conflicting; "+5" or
// an empty item is refused as invalid. A refusal carries Length -1 and the reason.
TContentLengthRead ReadContentLength(const TIdHeaderList& raw)
{
    TIdHeaderList values;
    raw.Extract("Content-Length", &values);
    TContentLengthRead read;
    const auto refuse = [](const char* why) { return TContentLengthRead{-1, why}; };
    for (const std::string& value : values.Lines()) {
        std::string_view rest = value;
        for (;;) {
            const size_t comma = rest.find(',');
            const std::string item = Trim(rest.substr(0, comma));
            std::int64_t number = 0;
            // IsDigits rules out signs and inner blanks, whatever the conversion itself would
            // take.
            if (!IsDigits(item) || !TryStrToInt64(item, number))
                return refuse(RSHTTPInvalidContentLength);
            if (read.Length >= 0 && number != read.Length)
                return refuse(RSHTTPConflictingLengths);
            read.Length = number;
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return read;
}

// ---- entity ----

TIdEntityHeaderInfo::TIdEntityHeaderInfo() : mRawHeaders(RawFoldLength)
{
    TIdEntityHeaderInfo::Clear();
}

void TIdEntityHeaderInfo::SetContentLength(std::int64_t value)
{
    mContentLength = value;
    // A negative value means no length. Any call clears an earlier refusal; ProcessEntityHeaders
    // sets the refusal again right after.
    mHasContentLength = value >= 0;
    mContentLengthRefused = nullptr;
}

void TIdEntityHeaderInfo::Clear()
{
    Connection.clear();
    ContentVersion.clear();
    ContentEncoding.clear();
    ContentLanguage.clear();
    ContentType = DefaultContentType;
    SetContentLength(-1);
    ContentRangeStart = 0;
    ContentRangeEnd = 0;
    Date = 0;
    Expires = 0;
    LastModified = 0;
    mRawHeaders.Clear();
}

void TIdEntityHeaderInfo::SetHeaders()
{
    SetEntityHeaders();
}

void TIdEntityHeaderInfo::ProcessHeaders()
{
    ProcessEntityHeaders();
}

void TIdEntityHeaderInfo::SetEntityHeaders()
{
    TIdHeaderList& raw = mRawHeaders;
    // The list is cleared first so that only the current fields appear. Custom headers are
    // appended as text afterwards, so a custom line can repeat a name that was set above.
    raw.Clear();
    SetIfNotEmpty(raw, "Connection", Connection);
    SetIfNotEmpty(raw, "Content-Version", ContentVersion);
    SetIfNotEmpty(raw, "Content-Encoding", ContentEncoding);
    SetIfNotEmpty(raw, "Content-Language", ContentLanguage);
    SetIfNotEmpty(raw, "Content-Type", ContentType);
    // A length of 0 is still sent; only a negative length leaves the line out.
    if (mContentLength >= 0)
        raw.SetValue("Content-Length", std::to_string(mContentLength));
    SetIfNotEmpty(raw, "Cache-control", CacheControl);
    SetDateIfGiven(raw, "Date", Date);
    SetDateIfGiven(raw, "Expires", Expires);
    SetIfNotEmpty(raw, "Pragma", Pragma);
    if (mCustomHeaders.Count() > 0)
        raw.SetText(raw.Text() + mCustomHeaders.Text());
}

void TIdEntityHeaderInfo::ProcessEntityHeaders()
{
    const TIdHeaderList& raw = mRawHeaders;
    Connection = raw.Values("Connection");
    ContentVersion = raw.Values("Content-Version");
    ContentEncoding = raw.Values("Content-Encoding");
    ContentLanguage = raw.Values("Content-Language");
    ContentType = raw.Values("Content-Type");
    const TContentLengthRead length = ReadContentLength(raw);
    SetContentLength(length.Length);
    mContentLengthRefused = length.Refused;
    Date = StrInternetToDateTime(raw.Values("Date"));
    LastModified = StrInternetToDateTime(raw.Values("Last-Modified"));
    const std::string expires = raw.Values("Expires");
    int32_t seconds = 0;
    // A bare integer counts as seconds from now, divided by SecondsPerDay and added to Now(); any
    // other text is read as an internet date.
    Expires = TryStrToInt32(expires, seconds) ? Now() + seconds / SecondsPerDay : StrInternetToDateTime(expires);
    Pragma = raw.Values("Pragma");
}

// ---- request ----

TIdRequestHeaderInfo::TIdRequestHeaderInfo()
{
    // A sender never folds a value over several lines: servers refuse or
    // misread continuation lines, so a long cookie or referrer goes whole.
    mRawHeaders.FoldLines = false;
    TIdRequestHeaderInfo::Clear();
}

void TIdRequestHeaderInfo::Clear()
{
    Accept = DefaultAccept;
    AcceptCharSet.clear();
    UserAgent = DefaultUserAgent;
    BasicAuthentication = false;
    // The entity Clear also empties the raw list and resets ContentType and the length.
    TIdEntityHeaderInfo::Clear();
}

void TIdRequestHeaderInfo::SetHeaders()
{
    // SetEntityHeaders clears the raw list, so it must run before the request lines are added, or
    // they would be lost.
    SetEntityHeaders();
    TIdHeaderList& raw = mRawHeaders;
    SetIfNotEmpty(raw, "Proxy-Connection", ProxyConnection);
    SetIfNotEmpty(raw, "Host", Host);
    SetIfNotEmpty(raw, "Accept", Accept);
    SetIfNotEmpty(raw, "Accept-Charset", AcceptCharSet);
    SetIfNotEmpty(raw, "Accept-Encoding", AcceptEncoding);
    SetIfNotEmpty(raw, "Accept-Language", AcceptLanguage);
    SetIfNotEmpty(raw, "From", From);
    SetIfNotEmpty(raw, "Referer", Referer);
    SetIfNotEmpty(raw, "User-Agent", UserAgent);
    // A request reuses LastModified as its If-Modified-Since date.
    SetDateIfGiven(raw, "If-Modified-Since", LastModified);
    // Start 500 with end 0 gives "bytes=500-", and start 0 with end 499 gives "bytes=0-499"; when
    // both are 0, no Range is sent.
    if (ContentRangeStart != 0 || ContentRangeEnd != 0) {
        std::string range = std::string(RangeUnit) + std::to_string(ContentRangeStart) + "-";
        if (ContentRangeEnd != 0)
            range += std::to_string(ContentRangeEnd);
        raw.SetValue("Range", range);
    }
    SetAuthorization(raw, "Authorization", Authentication, BasicAuthentication, Username, Password);
}

void TIdRequestHeaderInfo::ProcessHeaders()
{
    const TIdHeaderList& raw = mRawHeaders;
    Accept = raw.Values("Accept");
    AcceptCharSet = raw.Values("Accept-Charset");
    AcceptEncoding = raw.Values("Accept-Encoding");
    AcceptLanguage = raw.Values("Accept-Language");
    Host = raw.Values("Host");
    From = raw.Values("From");
    Referer = raw.Values("Referer");
    UserAgent = raw.Values("User-Agent");
    std::string range = raw.Values("Range");
    // Only a "bytes=" range is read. For "bytes=100-200", Fetch takes "100" off before the "-" and
    // leaves "200" in range for the end.
    if (range.compare(0, RangeUnit.size(), RangeUnit) == 0) {
        range.erase(0, RangeUnit.size());
        ContentRangeStart = IntOrZero(Fetch(range, "-", AsciiCodePage));
        ContentRangeEnd = IntOrZero(range);
    }
    // Entity fields are read after the request's own fields.
    ProcessEntityHeaders();
}

// ---- response ----

TIdResponseHeaderInfo::TIdResponseHeaderInfo()
{
    TIdResponseHeaderInfo::Clear();
}

void TIdResponseHeaderInfo::Clear()
{
    TIdEntityHeaderInfo::Clear();
    Location.clear();
    Server.clear();
    WWWAuthenticate.Clear();
    ProxyAuthenticate.Clear();
}

void TIdResponseHeaderInfo::ProcessHeaders()
{
    const TIdHeaderList& raw = mRawHeaders;
    Location = raw.Values("Location");
    Server = raw.Values("Server");
    ProxyConnection = raw.Values("Proxy-Connection");
    std::string range = raw.Values("Content-Range");
    if (!range.empty()) {
        // "bytes 0-499/1234": the strict conversion reports a malformed range.
        Fetch(range, " ", AsciiCodePage);
        ContentRangeStart = ParseIntText(Fetch(range, "-", AsciiCodePage));
        ContentRangeEnd = ParseIntText(Fetch(range, "/", AsciiCodePage));
    }
    WWWAuthenticate.Clear();
    // Extract gathers every line of that name, so several challenges are all kept.
    raw.Extract("WWW-Authenticate", &WWWAuthenticate);
    ProxyAuthenticate.Clear();
    raw.Extract("Proxy-Authenticate", &ProxyAuthenticate);
    ProcessEntityHeaders();
}

// ---- proxy ----

void TIdProxyConnectionInfo::Clear()
{
    mProxyServer.clear();
    mProxyPort = 0;
    ProxyUsername.clear();
    ProxyPassword.clear();
    BasicAuthentication = false;
    Authentication.reset();
}

void TIdProxyConnectionInfo::SetProxyServer(std::string_view value)
{
    // Credentials made for one proxy are never sent to another.
    if (!SameText(value, mProxyServer))
        Authentication.reset();
    mProxyServer = value;
}

void TIdProxyConnectionInfo::SetProxyPort(int value)
{
    if (value != mProxyPort)
        Authentication.reset();
    mProxyPort = value;
}

void TIdProxyConnectionInfo::SetHeaders(TIdHeaderList& headers)
{
    // A basic object is made when BasicAuthentication is on or a username is set; an existing
    // Authentication object is used as it is.
    const bool credentials = BasicAuthentication || !ProxyUsername.empty();
    SetAuthorization(headers, "Proxy-Authorization", Authentication, credentials, ProxyUsername, ProxyPassword);
}

} // namespace orlent
