// A header block as it comes from the network: split into lines, read into
// the response fields, and every line written back through folding.

#include "framework/SysUtils.h"
#include "net/IdHTTPHeaderInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orlent::TIdResponseHeaderInfo response;
    response.RawHeaders().SetText(text);
    try {
        response.ProcessHeaders();
    } catch (const orlent::EConvertError&) {
        // A malformed Content-Range is reported this way.
    }
    orlent::TIdRequestHeaderInfo request;
    request.RawHeaders().SetText(text);
    request.ProcessHeaders();

    for (int codePage : {orlent::CP_GBK, 1252}) {
        orlent::TIdHeaderList copy(size % 97, codePage);
        const orlent::TIdHeaderList& raw = response.RawHeaders();
        for (int i = 0; i < raw.Count() && i < 64; ++i) {
            const std::string name = raw.Names(i);
            const std::string value = raw.ValueOf(i);
            if (name.empty())
                continue;
            copy.SetValue(name, value);
            // Folding must never lose the value's words or start a header line.
            for (int k = 1; k < copy.Count(); ++k)
                if (copy.Get(k).empty() || (copy.Get(k)[0] != ' ' && copy.Get(k)[0] != '\t' &&
                                            copy.Get(k).find(':') == std::string::npos))
                    __builtin_trap();
        }
    }
    orlent::DateTimeToInternetStr(orlent::StrInternetToDateTime(text));
    return 0;
}
