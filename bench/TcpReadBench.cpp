// Line and block reads over a scripted peer: the cost of the input buffer
// and the line search, without sockets.
#include "net/IdTCPConnection.h"
#include "tests/net/ScriptedIOHandler.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace orlent;

static void BM_ReadLnManyShortLines(benchmark::State& state)
{
    // The argument is the size of each scripted receive: at 7 bytes most lines are split across
    // receives, while 1460 and 32768 bring many lines in one.
    const int receiveSize = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "Header-" + std::to_string(i) + ": some value\r\n";
    for (auto _ : state) {
        // Handler and client are rebuilt on every iteration, so cutting the text into chunks is
        // timed along with the reads.
        test::ScriptedIOHandler handler;
        for (size_t i = 0; i < text.size(); i += receiveSize)
            handler.chunks.push_back(text.substr(i, receiveSize));
        TIdTCPClient client;
        client.SetIOHandler(&handler);
        client.Connect();
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(client.ReadLn());
        client.SetIOHandler(nullptr);
    }
    // Each iteration reads all 10000 lines, so the whole text counts as processed bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLnManyShortLines)->Arg(7)->Arg(1460)->Arg(32768);

// One long line arriving in small receives: the search must not start over.
static void BM_ReadLnLongLine(benchmark::State& state)
{
    // The line and its CR LF together come to exactly IdMaxLineLengthDefault bytes.
    const std::string line(IdMaxLineLengthDefault - 2, 'x');
    for (auto _ : state) {
        test::ScriptedIOHandler handler;
        for (size_t i = 0; i < line.size(); i += 16)
            handler.chunks.push_back(line.substr(i, 16));
        // The ending arrives in a receive of its own, after the last 16-byte piece of the line.
        handler.chunks.push_back("\r\n");
        TIdTCPClient client;
        client.SetIOHandler(&handler);
        client.Connect();
        benchmark::DoNotOptimize(client.ReadLn());
        client.SetIOHandler(nullptr);
    }
}
BENCHMARK(BM_ReadLnLongLine);

static void BM_ReadStreamFixedCount(benchmark::State& state)
{
    // A 1 MiB body in 16384-byte receives is 64 chunks.
    const std::string body(1 << 20, 'b');
    for (auto _ : state) {
        test::ScriptedIOHandler handler;
        for (size_t i = 0; i < body.size(); i += 16384)
            handler.chunks.push_back(body.substr(i, 16384));
        TIdTCPClient client;
        client.SetIOHandler(&handler);
        client.Connect();
        TIdStringStream stream;
        // Reads by a fixed byte count, so no line search is involved.
        client.ReadStream(stream, static_cast<std::int64_t>(body.size()));
        client.SetIOHandler(nullptr);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_ReadStreamFixedCount);
BENCHMARK_MAIN();
