// http_bench_client URL COUNT [TIMEOUT_MS]: COUNT GETs of URL on one client
// (one kept-alive connection when the server allows it), bodies discarded.
// TIMEOUT_MS is the ReadTimeout (default 0: no limit, and an untimed
// connect). Driven by bench/http_vs_curl.py, which times it against curl.
#include "net/IdHTTP.h"
#include "net/IdTextUtils.h"

#include <cstdio>
#include <string>

using namespace orlent;

int main(int argc, char** argv)
{
    int32_t count = 0;
    int32_t timeout = 0;
    if (argc < 3 || argc > 4 || !TryStrToInt32(argv[2], count) || count < 1 ||
        (argc == 4 && !TryStrToInt32(argv[3], timeout))) {
        std::fputs("usage: http_bench_client URL COUNT [TIMEOUT_MS]\n", stderr);
        return 2;
    }
    try {
        TIdHTTP http;
        http.ReadTimeout = timeout;
        std::size_t total = 0;
        for (int32_t i = 0; i < count; ++i)
            total += http.Get(argv[1]).size();
        std::printf("%zu\n", total);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.what());
        return 1;
    }
    return 0;
}
