// URI parsing and composing on arbitrary bytes, in the GBK code page and in
// a single-byte one, plus the path merge the client applies to redirects.

#include "net/IdException.h"
#include "net/IdURI.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Exercise(std::string_view text, int codePage)
{
    orlent::TIdURI uri(text, codePage);
    const std::string merged = orlent::TIdURI::URLMerge(uri.Path, uri.Document);
    if (merged.size() > uri.Path.size() + uri.Document.size() + 1)
        __builtin_trap();  // merging never grows beyond the joined texts
    try {
        const std::string full = uri.GetFullURI();
        // A composed URI reads back into the same components.
        orlent::TIdURI again(full, codePage);
        // (In GBK a lead byte at the end of a component may join the next
        // separator, so the check holds for the single-byte code page only.)
        if (codePage != orlent::CP_GBK && again.Host != uri.Host && uri.Host.find_first_of(":@") == std::string::npos &&
            uri.Port.find('@') == std::string::npos && uri.Username.empty())
            __builtin_trap();
        uri.GetURI();
    } catch (const orlent::EIdURIException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Exercise(text, orlent::CP_GBK);
    Exercise(text, 1252);
    // Split in two: a remembered path and a new one.
    const size_t half = size / 2;
    orlent::TIdURI::URLMerge(text.substr(0, half), text.substr(half));
    return 0;
}
