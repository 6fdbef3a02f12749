#pragma once
// The peer of the network fuzz targets: input bytes become the receives of a
// scripted handler, one receive per run between 0xFF bytes.

#include "tests/net/ScriptedIOHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orlent::test {

inline constexpr std::uint8_t kReceiveBreak = 0xFF;

// Fills handler with the receives of data[from, size); the peer closes after
// the last one when closeAtEnd.
inline void ScriptPeer(ScriptedIOHandler& handler, const std::uint8_t* data, std::size_t from, std::size_t size,
                       bool closeAtEnd)
{
    std::string chunk;
    for (std::size_t i = from; i < size; ++i) {
        if (data[i] == kReceiveBreak) {
            handler.chunks.push_back(chunk);
            chunk.clear();
        } else {
            chunk += static_cast<char>(data[i]);
        }
    }
    handler.chunks.push_back(chunk);
    handler.closeAtEnd = closeAtEnd;
}

} // namespace orlent::test
