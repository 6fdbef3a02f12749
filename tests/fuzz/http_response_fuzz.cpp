// Feeds peer bytes, cut into receives at 0xFF bytes, to the HTTP client as
// the answer to a GET: whatever arrives, Get ends with a body or one of the
// family's exceptions, and the body never holds more than arrived.
#include "net/IdHTTP.h"
#include "tests/fuzz/ScriptedPeer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orlent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    test::ScriptedIOHandler handler;
    test::ScriptPeer(handler, data, 1, size, data[0] & 1);

    TIdHTTP http;
    http.SetIOHandler(&handler);
    http.HandleRedirects = data[0] & 2;
    http.ProtocolVersion = data[0] & 4 ? pv1_0 : pv1_1;
    http.RecvBufferSize = 1 + data[0] / 8;
    http.MaxHeaderBlockSize = 4096;
    try {
        TIdStringStream body;
        http.Get("http://fuzz.invalid/start", body);
        if (body.DataString().size() > size)
            std::abort();
    } catch (const Exception&) {
    }
    http.SetIOHandler(nullptr);
    return 0;
}
