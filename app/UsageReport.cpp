#include "app/UsageReport.h"

#include "net/IdHTTP.h"

#include <memory>

namespace orlent {

std::string UsageReportUrl(std::string_view makerUrl)
{
    std::string url(makerUrl);
    url += UsageReportPath;
    url += UsageReportQueryTail;
    return url;
}

std::string GetUrlText(const std::string& url)
{
    try {
        auto http = std::make_unique<TIdHTTP>();
        http->ReadTimeout = UsageReportTimeout;
        // A server that trickles its answer must not hold the window back
        // longer than a silent one does.
        http->BodyTimeout = UsageReportTimeout;
        // Nor one that never ends fill the memory.
        http->MaxBodySize = UsageReportBodyLimit;
        return http->Get(url);
    } catch (...) {
        // The report is a courtesy to the maker: no failure of it concerns the user.
        return {};
    }
}

} // namespace orlent
