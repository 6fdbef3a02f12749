// orlent-http-get: one GET with the program's own HTTP client.
//   orlent-http-get [--timeout MS] [--body-timeout MS] [--max-time MS] [--max-size BYTES] [--follow] URL
// The body goes to standard output byte for byte; a failure prints
// "<exception class>: <message>" on standard error and exits 1. Messages may
// carry the server's bytes (a status line): control characters in them are
// shown as \xHH, so a server cannot drive the terminal.
#include "net/IdHTTP.h"
#include "net/IdTextUtils.h"
#include "tools/FileWriter.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using namespace orlent;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kDefaultTimeoutMs = 5000;
// A body that trickles or never ends still ends the run, with an error.
constexpr int kDefaultBodyTimeoutMs = 60000;
constexpr std::int64_t kDefaultMaxSize = std::int64_t{1} << 30;

const char* const kUsage =
    "usage: orlent-http-get [--timeout MS] [--body-timeout MS] [--max-time MS] [--max-size BYTES]\n"
    "                       [--follow] URL\n"
    "Writes the body of the response to standard output. --timeout limits the\n"
    "connection attempt and every wait for data (default 5000), --body-timeout\n"
    "the whole body (default 60000), --max-time the whole request, redirects\n"
    "followed included (default 0), --max-size the body's bytes (default\n"
    "1073741824); 0 means no limit.\n";

struct Options {
    int timeout = kDefaultTimeoutMs;
    int bodyTimeout = kDefaultBodyTimeoutMs;
    int maxTime = 0;
    std::int64_t maxSize = kDefaultMaxSize;
    bool follow = false;
    std::string url;
};

// A count of ms or bytes given on the command line: a whole number, 0 or more.
template <typename T>
bool ParseCount(const char* text, T& count)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value) || value < 0 || value > std::numeric_limits<T>::max())
        return false;
    count = static_cast<T>(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    bool haveUrl = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--follow") {
            options.follow = true;
        } else if (arg == "--timeout" && i + 1 < argc) {
            if (!ParseCount(argv[++i], options.timeout))
                return false;
        } else if (arg == "--body-timeout" && i + 1 < argc) {
            if (!ParseCount(argv[++i], options.bodyTimeout))
                return false;
        } else if (arg == "--max-time" && i + 1 < argc) {
            if (!ParseCount(argv[++i], options.maxTime))
                return false;
        } else if (arg == "--max-size" && i + 1 < argc) {
            if (!ParseCount(argv[++i], options.maxSize))
                return false;
        } else if (!haveUrl && (arg.empty() || arg[0] != '-')) {
            options.url = arg;
            haveUrl = true;
        } else {
            return false;
        }
    }
    return haveUrl;
}

// Standard output as the content stream: the body leaves as it arrives, so
// memory does not grow with its size. The client only rewinds its content
// stream after a followed redirect, whose body never reaches this stream.
class TStdoutStream : public TIdSinkStream {
public:
    explicit TStdoutStream(TFileWriter& output) : mOutput(output) {}

protected:
    void Take(const char* data, size_t count) override
    {
        // Stops the transfer; main reports the write's own reason.
        if (mOutput.sputn(data, static_cast<std::streamsize>(count)) != static_cast<std::streamsize>(count))
            throw EIdException(CannotWrite(kStandardOutput, mOutput.Error()));
    }

private:
    TFileWriter& mOutput;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The body is bytes: no line-end translation on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef SIGPIPE
    // A closed pipe is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    TFileWriter output(stdout);
    auto failed = [&output] {
        std::fprintf(stderr, "orlent-http-get: %s\n", CannotWrite(kStandardOutput, output.Error()).c_str());
        return kExitFailure;
    };
    try {
        TIdHTTP http;
        http.ReadTimeout = options.timeout;
        http.BodyTimeout = options.bodyTimeout;
        http.RequestTimeout = options.maxTime;
        http.MaxBodySize = options.maxSize;
        http.HandleRedirects = options.follow;
        TStdoutStream body(output);
        http.Get(options.url, body);
    } catch (const Exception& e) {
        if (output.Error())
            return failed();
        std::fprintf(stderr, "%s: %s\n", e.ClassName(), EscapeForTerminal(e.Message()).c_str());
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", EscapeForTerminal(e.what()).c_str());
        return kExitFailure;
    }
    if (!output.Finish())
        return failed();
    return 0;
}
