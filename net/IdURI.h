#pragma once
// Splits a URI text into its components and puts them back together. Plain
// text surgery: no percent-decoding, no validation, no case folding; only
// cuts at separator characters, never inside a double-byte character.

#include "base/SysUtils.h"

#include <string>
#include <string_view>

namespace orlent {

class TIdURI {
public:
    // codePage decides which bytes start double-byte characters.
    explicit TIdURI(std::string_view uri = {}, int codePage = SystemCodePage());

    // Replaces every component by those of the new text.
    void SetURI(std::string_view uri);
    const std::string& URI() const { return mURI; }

    // Protocol, user info and host are required; throws EIdURIException.
    std::string GetFullURI(bool withUserInfo = true, bool withBookmark = true) const;
    // Stores the full form as the URI text and returns the form without user
    // info and bookmark (the request target through a proxy).
    std::string GetURI();

    // The relative-path rule for applying a new path to a remembered one.
    static std::string URLMerge(std::string_view basePath, std::string_view newPath);

    std::string Protocol, Username, Password, Host, Port, Path, Document, Params, Bookmark;

private:
    void ParseAbsolute(std::string rest);
    void SplitPathDocumentParams(std::string_view rest, bool absolute);

    std::string mURI;
    int mCodePage;
};

} // namespace orlent
