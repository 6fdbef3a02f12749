/*
 * Parses a URI into fields and rebuilds it. SetURI turns backslashes into slashes. When "://" is
 * present, ParseAbsolute takes user info, host and port from the part before the first "/".
 * SplitPathDocumentParams then cuts the path at the last slash before the query. The bookmark
 * after "#" comes from the document in the absolute case, and from the params otherwise.
 * GetFullURI joins the fields back, and URLMerge joins two paths while resolving "..".
 */
#include "net/IdURI.h"

#include "net/IdException.h"
#include "net/IdTextUtils.h"

namespace orlent {
namespace {

constexpr const char* SProtocolFieldEmpty = "Protocol field is empty";
constexpr const char* SHostFieldEmpty = "Host field is empty";
constexpr std::string_view SchemeSeparator = "://";
constexpr char Delimiter = '/';

// Start of the query: the "?", or without one the first "=" (a document
// followed directly by name=value pairs); npos when neither occurs.
size_t QueryStart(std::string_view text, int codePage)
{
    const size_t question = AnsiPos("?", text, codePage);
    return question != std::string_view::npos ? question : AnsiPos("=", text, codePage);
}

// Offset of the last whole-character "/" before limit, npos when none.
size_t LastDelimiterBefore(std::string_view text, size_t limit, int codePage)
{
    // When limit is npos the whole text is scanned.
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < limit && i < text.size(); i += CharLengthAt(text, i, codePage))
        if (text[i] == Delimiter)
            last = i;
    return last;
}

} // namespace

TIdURI::TIdURI(std::string_view uri, int codePage) : mCodePage(codePage)
{
    if (!uri.empty())
        SetURI(uri);
}

void TIdURI::SetURI(std::string_view uri)
{
    mURI.assign(uri);
    // Windows paths typed as URLs: a backslash is a slash, except as the
    // trail byte of a double-byte character, where it is part of a letter.
    for (size_t i = 0; i < mURI.size(); i += CharLengthAt(mURI, i, mCodePage))
        if (mURI[i] == '\\')
            mURI[i] = '/';

    // All fields are cleared first, so a URI without a scheme or user info leaves none of the
    // previous values behind.
    Protocol.clear();
    Username.clear();
    Password.clear();
    Host.clear();
    Port.clear();
    Path.clear();
    Document.clear();
    Params.clear();
    Bookmark.clear();

    const size_t scheme = AnsiPos(SchemeSeparator, mURI, mCodePage);
    if (scheme != std::string::npos) {
        Protocol = mURI.substr(0, scheme);
        ParseAbsolute(mURI.substr(scheme + SchemeSeparator.size()));
    } else {
        // Without a scheme, protocol, host and port stay empty and the whole text is path,
        // document and params.
        SplitPathDocumentParams(mURI, false);
    }
    if (Bookmark.empty()) {
        std::string params = std::move(Params);
        Params = Fetch(params, "#", mCodePage);
        Bookmark = std::move(params);
    }
}

void TIdURI::ParseAbsolute(std::string rest)
{
    // After this cut, rest no longer holds the leading slash of the path, which
    // SplitPathDocumentParams adds back when absolute is true.
    std::string authority = Fetch(rest, "/", mCodePage);
    const size_t at = AnsiPos("@", authority, mCodePage);
    if (at != std::string::npos) {
        std::string userInfo = authority.substr(0, at);
        authority.erase(0, at + 1);
        Username = Fetch(userInfo, ":", mCodePage);
        // Password is kept only with a non-empty Username. "u:p" gives "u" and "p", ":p" gives no
        // password, and "u" leaves userInfo empty.
        Password = Username.empty() ? std::string() : userInfo;
    }
    Host = Fetch(authority, ":", mCodePage);
    Port = std::move(authority);

    SplitPathDocumentParams(rest, true);
    std::string document = std::move(Document);
    Document = Fetch(document, "#", mCodePage);
    Bookmark = std::move(document);
}

void TIdURI::SplitPathDocumentParams(std::string_view rest, bool absolute)
{
    const size_t query = QueryStart(rest, mCodePage);
    const size_t slash = LastDelimiterBefore(rest, query, mCodePage);
    // For "a/b/doc.htm?x=1" the query starts at 11 and the last slash before it is at 3. That
    // gives Path "a/b/" (with "/" in front when absolute), Document "doc.htm" and Params "?x=1".
    // With no slash, Path is "/" or empty.
    const size_t dirLength = slash == std::string_view::npos ? 0 : slash + 1;
    Path = (absolute ? "/" : "") + std::string(rest.substr(0, dirLength));
    if (query != std::string_view::npos) {
        Document = rest.substr(0, query);
        Params = rest.substr(query);
    } else {
        Document = rest;
    }
    Document.erase(0, dirLength);
}

std::string TIdURI::GetFullURI(bool withUserInfo, bool withBookmark) const
{
    // The protocol is checked before any output is built, and the host after the user info.
    if (Protocol.empty())
        throw EIdURIException(SProtocolFieldEmpty);
    std::string out = Protocol + std::string(SchemeSeparator);
    if (!Username.empty() && withUserInfo) {
        out += Username;
        if (!Password.empty())
            out += ":" + Password;
        out += "@";
    }
    if (Host.empty())
        throw EIdURIException(SHostFieldEmpty);
    out += Host;
    if (!Port.empty())
        out += ":" + Port;
    out += Path + Document + Params;
    if (!Bookmark.empty() && withBookmark)
        out += "#" + Bookmark;
    return out;
}

std::string TIdURI::GetURI()
{
    // Both forms are built before mURI changes, so a throw from GetFullURI leaves mURI as it was.
    std::string full = GetFullURI();
    std::string target = GetFullURI(false, false);
    mURI = std::move(full);
    return target;
}

std::string TIdURI::URLMerge(std::string_view basePath, std::string_view newPath)
{
    // An absolute new path is returned as given, without collapsing slashes or resolving "..".
    if (!newPath.empty() && newPath.front() == Delimiter)
        return std::string(newPath);
    // The trailing slash survives only when newPath is empty or ends in one; otherwise it is
    // removed at the end, except from a lone "/".
    const bool keepTrailing = newPath.empty() || newPath.back() == Delimiter;

    std::string work(basePath);
    if (!work.empty() && work.back() != Delimiter)
        work += Delimiter;
    work += newPath;

    std::string result;
    for (size_t i = 0; i < work.size(); ++i) {
        const char c = work[i];
        if (c == Delimiter) {
            // A leading slash starts the result as "/", and any later run of slashes collapses to
            // one.
            if (i == 0)
                result = "/";
            else if (result.empty() || result.back() != Delimiter)
                result += c;
        } else if (c == '.' && !result.empty() && result.back() == Delimiter && i + 1 < work.size() &&
                   work[i + 1] == '.') {
            // ".." drops the last directory of what has been built so far.
            result.pop_back();
            while (!result.empty() && result.back() != Delimiter)
                result.pop_back();
            // ".." above the root stays at the root: an empty path would
            // leave the request line without a target.
            if (result.empty() && work.front() == Delimiter)
                result = "/";
            // Skips the second dot. For base "/a/b/" and new "../c", the result goes from "/a/b/"
            // to "/a/", the next slash is collapsed and the merge returns "/a/c".
            ++i;
        } else {
            result += c;
        }
    }
    if (result != "/" && !result.empty() && result.back() == Delimiter && !keepTrailing)
        result.pop_back();
    return result;
}

} // namespace orlent
