// Not a fuzz target: proves that the fuzz build stops on undefined behaviour.
// tools/fuzz.sh feeds it "UB!" and fails when the run still ends well.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 3 && std::memcmp(data, "UB!", 3) == 0) {
        volatile int big = INT_MAX;
        volatile int sum = big + static_cast<int>(size); // signed overflow
        (void)sum;
    }
    return 0;
}
