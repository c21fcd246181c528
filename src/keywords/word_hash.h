#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumrask {

// A hash of a short text for the tables of words: eight bytes at a time, as most words are a few
// characters. Not for anything an attacker could choose to collide: the texts are one article's.
inline uint64_t wordHash(std::string_view s) {
    uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < s.size(); i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, std::min<size_t>(8, s.size() - i));
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

}  // namespace lumrask
