#pragma once
// The usage report sent when the main window is shown: one GET to the
// maker's web server with fixed values, whose answer and failures are both
// dropped. It blocks the caller at most for the client's time-outs.

#include "OrlentVersion.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

// Path and first query part, then the rest of the query (product, type, version).
inline constexpr const char* UsageReportPath = "/accesslog.php?a=-2&m=00000000";
inline constexpr const char* UsageReportQueryTail = "&p=pxq&t=100&v=" ORLENT_VERSION_TEXT;
// Limit (ms) for connecting, for every wait for data, and for reading the body.
inline constexpr int UsageReportTimeout = 5000;
// The most of the answer's body the report keeps; nobody reads it, so a
// longer body is not read on and ends the report like any failure.
inline constexpr std::int64_t UsageReportBodyLimit = 4096;

// The report address for the maker's site (scheme, host, optional port).
std::string UsageReportUrl(std::string_view makerUrl);
// The body of a GET of url (up to UsageReportBodyLimit bytes), or "" after
// any failure; never raises.
std::string GetUrlText(const std::string& url);

} // namespace orlent
