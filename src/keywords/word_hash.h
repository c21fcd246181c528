#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumrask {

// A hash of a short text for the tables of words: eight bytes at a time, as most words are a few
// characters. Not for anything an attacker could choose to collide: the texts are one article's.
// The last bytes are read with loads of a fixed size, overlapping when need be: copied byte by
// byte into a word, they would stall the load of that word until the bytes were written.
inline uint64_t wordHash(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    const size_t rest = n - i;
    if (rest >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p + i, 4);
        std::memcpy(&high, p + n - 4, 4);
        mix(uint64_t{high} << 32 | low);
    } else if (rest > 0) {
        auto byte = [p](size_t at) { return uint64_t{static_cast<unsigned char>(p[at])}; };
        mix(byte(i) | byte(i + rest / 2) << 8 | byte(n - 1) << 16);
    }
    return h;
}

}  // namespace lumrask
