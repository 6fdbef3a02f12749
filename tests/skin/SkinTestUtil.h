#pragma once
// Helpers shared by the skin tests: deterministic data and hand-laid images.

#include "skin/file/SkinRead.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orlent::test {

// Pseudo-random bytes from a fixed seed, with a share of repeated phrases so
// the data looks like bitmaps and text rather than noise.
inline TBytes SkinLikeData(std::size_t size, std::uint32_t seed, int repeatShare = 50)
{
    TBytes out;
    out.reserve(size);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (out.size() < size) {
        if (out.size() > 64 && static_cast<int>(next() % 100) < repeatShare) {
            std::size_t back = 1 + next() % std::min<std::size_t>(out.size(), 4000);
            std::size_t len = 3 + next() % 70;
            for (std::size_t k = 0; k < len && out.size() < size; ++k)
                out.push_back(out[out.size() - back]);
        } else {
            out.push_back(static_cast<std::uint8_t>(next()));
        }
    }
    return out;
}

// Sixteen letters in a sequence where no three-letter group repeats within
// 4096 bytes (a de Bruijn cycle of order 3): an encoder finds no match, so
// every byte is a symbol and a small file makes the model rebuild its tree.
// Then text with many matches, so distances are decoded after rebuilds too.
inline TBytes RebuildingText()
{
    constexpr int k = 16, n = 3;
    std::vector<int> a(k * n, 0);
    TBytes cycle;
    auto db = [&](auto&& self, int t, int p) -> void {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j)
                    cycle.push_back(static_cast<std::uint8_t>('a' + a[static_cast<std::size_t>(j)]));
            return;
        }
        a[static_cast<std::size_t>(t)] = a[static_cast<std::size_t>(t - p)];
        self(self, t + 1, p);
        for (int j = a[static_cast<std::size_t>(t - p)] + 1; j < k; ++j) {
            a[static_cast<std::size_t>(t)] = j;
            self(self, t + 1, t);
        }
    };
    db(db, 1, 1);
    TBytes out;
    while (out.size() < 40000)
        out.insert(out.end(), cycle.begin(), cycle.end());
    const std::string phrase = "[Personality]\r\nLeft=left.bmp\r\nLeftFrame=2\r\n";
    for (int i = 0; i < 400; ++i) {
        out.insert(out.end(), phrase.begin(), phrase.end());
        out.push_back(static_cast<std::uint8_t>('0' + i % 10));
    }
    return out;
}

inline void PutLE32(TBytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A decompressed image laid out by hand: any name list text, any sizes.
inline TBytes HandImage(std::uint32_t version, const std::string& names, const std::vector<std::int32_t>& sizes,
                        const TBytes& data, int skip = -2)
{
    TBytes image;
    PutLE32(image, version);
    PutLE32(image, static_cast<std::uint32_t>(names.size()));
    image.resize(16 + static_cast<std::size_t>(skip == -2 ? std::max(SkinSkipBytes(version), 0) : skip), 0xAB);
    image.insert(image.end(), names.begin(), names.end());
    for (std::int32_t size : sizes)
        PutLE32(image, static_cast<std::uint32_t>(size));
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

} // namespace orlent::test
