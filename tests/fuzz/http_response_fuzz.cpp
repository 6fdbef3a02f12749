// Feeds peer bytes, cut into receives at 0xFF bytes, to the HTTP client as
// the answer to a GET: whatever arrives, Get ends with a body or one of the
// family's exceptions, and the body never holds more than arrived. With the
// in-process authentication switch a 401 challenge is answered with
// credentials and the request sent again, so the retry path is driven too.
#include "net/IdHTTP.h"
#include "tests/fuzz/ScriptedPeer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orlent;

namespace {

// Bits of the first input byte; the rest of it sizes the receives.
constexpr std::uint8_t kCloseAtEnd = 1;
constexpr std::uint8_t kFollowRedirects = 2;
constexpr std::uint8_t kVersion10 = 4;
constexpr std::uint8_t kInProcessAuth = 8;
constexpr int kReceiveSizeShift = 4;
constexpr std::int64_t kMaxBody = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t settings = data[0];
    test::ScriptedIOHandler handler;
    test::ScriptPeer(handler, data, 1, size, settings & kCloseAtEnd);

    TIdHTTP http;
    http.SetIOHandler(&handler);
    http.HandleRedirects = settings & kFollowRedirects;
    http.ProtocolVersion = settings & kVersion10 ? pv1_0 : pv1_1;
    http.RecvBufferSize = 1 + (settings >> kReceiveSizeShift);
    http.MaxHeaderBlockSize = 4096;
    http.MaxBodySize = kMaxBody;
    if (settings & kInProcessAuth) {
        http.HTTPOptions |= hoInProcessAuth;
        http.OnAuthorization = [](TIdCustomHTTP&, TIdAuthentication& auth, bool& handled) {
            auth.SetUsername("user");
            auth.SetPassword("secret");
            handled = true;
        };
    }
    try {
        TIdStringStream body;
        http.Get("http://fuzz.invalid/start", body);
        if (body.DataString().size() > size || body.Size() > kMaxBody)
            std::abort();
    } catch (const Exception&) {
    }
    http.SetIOHandler(nullptr);
    return 0;
}
