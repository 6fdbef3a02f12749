// "Set-cookie" and "Set-cookie2" values from the network: the first line of
// the input is the request host, every further line one header value.

#include "base/SysUtils.h"
#include "net/IdCookieManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t eol = text.find('\n');
    const std::string host(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);

    orlent::TIdCookieManager manager;
    bool second = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view value = text.substr(0, end);
        try {
            if (second)
                manager.AddCookie2(value, host);
            else
                manager.AddCookie(value, host);
        } catch (const orlent::EConvertError&) {
            // A non-numeric port in a Set-cookie2 value.
        }
        second = !second;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    const orlent::TIdURI uri("http://" + host + "/a/b/c", orlent::CP_GBK);
    manager.GenerateCookieList(uri, false);
    manager.GenerateCookieList(uri, true);
    return 0;
}
