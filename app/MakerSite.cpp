#include "app/MakerSite.h"

#include <cstdlib>

#ifndef ORLENT_MAKER_URL
#define ORLENT_MAKER_URL "http://www.orlent.invalid"
#endif

namespace orlent {

std::string_view MakerUrl()
{
#ifdef ORLENT_MAKER_URL_VARIABLE
    // Only the loopback test copy of the program is built with this: its
    // tests point the report at a server on an ephemeral port.
    if (const char* url = std::getenv(ORLENT_MAKER_URL_VARIABLE))
        return url;
#endif
    return ORLENT_MAKER_URL;
}

std::string MakerHost(std::string_view url)
{
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const size_t at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    if (!url.empty() && url.front() == '[') // bracketed IPv6 literal
        return std::string(url.substr(0, url.find(']') + 1));
    return std::string(url.substr(0, url.find(':')));
}

} // namespace orlent
