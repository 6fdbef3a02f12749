// Feeds peer bytes, cut into receives at 0xFF bytes, to the connection's
// line and count reads and checks what they hand out.
#include "net/IdTCPConnection.h"
#include "tests/fuzz/ScriptedPeer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orlent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The first three bytes are settings and the peer's bytes start at index 3: data[0] sets the
    // line limit, data[1] splitting and CR LF, data[2] the peer's close, counted reads and the
    // receive size.
    if (size < 3)
        return 0;
    // For example, data[0] = 70 gives a limit of 6 bytes.
    const int maxLength = data[0] % 64; // 0: no limit
    const bool split = data[1] & 1;
    const bool crlf = data[1] & 2;
    const std::string terminator = crlf ? "\r\n" : "\n";
    test::ScriptedIOHandler handler;
    test::ScriptPeer(handler, data, 3, size, data[2] & 1);

    TIdTCPClient client;
    client.SetIOHandler(&handler);
    client.Connect();
    client.MaxLineLength = maxLength;
    client.MaxLineAction = split ? maSplit : maException;
    // For example, data[2] = 35 gives 4-byte receives, a close at the end and counted reads.
    client.RecvBufferSize = 1 + data[2] % 16;
    // Any EIdException ends the rounds early without failing the run.
    try {
        for (int round = 0; round < 10000; ++round) {
            if (data[2] & 2 && round % 3 == 2) {
                std::string bytes = client.ReadString(1 + round % 5);
                // A counted read must hand out exactly the count asked for.
                if (bytes.size() != static_cast<size_t>(1 + round % 5))
                    std::abort();
                continue;
            }
            std::string line = client.ReadLn(crlf ? terminator : std::string(), round % 2 ? 0 : IdTimeoutDefault);
            if (maxLength > 0 && line.size() > static_cast<size_t>(maxLength))
                std::abort();
            // A line must come back without the terminator it ended at.
            if (line.find(terminator) != std::string::npos)
                std::abort();
        }
    } catch (const EIdException&) {
    }
    client.SetIOHandler(nullptr);
    return 0;
}
