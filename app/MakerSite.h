#pragma once
// The maker's web site, fixed when the program is built.

#include <string>
#include <string_view>

namespace orlent {

// Scheme, host and optional port, e.g. "http://www.orlent.invalid".
std::string_view MakerUrl();
// The host name alone, as the web-address label shows it.
std::string MakerHost(std::string_view url);

} // namespace orlent
