// A header block as it comes from the network: split into lines, read into
// the response fields, and every line written back through folding.

#include "base/SysUtils.h"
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
            // Written lines never carry a line break of their own, and
            // folding never leaves an empty line.
            for (int k = 0; k < copy.Count(); ++k)
                if (copy.Get(k).empty() || copy.Get(k).find_first_of("\r\n") != std::string::npos)
                    __builtin_trap();
        }
    }
    orlent::DateTimeToInternetStr(orlent::StrInternetToDateTime(text));
    // Values taken straight from the input, line breaks and all.
    orlent::TIdHeaderList direct(size % 31, orlent::CP_GBK);
    direct.SetValue("X", text);
    direct.FoldLines = false;
    direct.SetValue("Y", text);
    for (int k = 0; k < direct.Count(); ++k)
        if (direct.Get(k).find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
    return 0;
}
