#pragma once

// Inside src/keywords only: GBK text read character by character, as the article's characters
// are (see EntryTrie): a byte 0x81-0xFE and the next are one character, a lone lead byte at the
// end is a character of its own.

#include <cstdint>
#include <string_view>

namespace lumrask::keywords_detail {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Calls f(code) for each character of the text until it returns false; whether none did.
template <typename F>
bool allCharacters(std::string_view s, F f) {
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t code = static_cast<unsigned char>(s[i]);
        if (isLeadByte(static_cast<unsigned char>(code)) && i + 1 < s.size())
            code = code << 8 | static_cast<unsigned char>(s[++i]);
        if (!f(code)) return false;
    }
    return true;
}

inline uint64_t characterCount(std::string_view s) {
    uint64_t n = 0;
    for (size_t i = 0; i < s.size(); ++i, ++n) {
        if (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return n;
}

}  // namespace lumrask::keywords_detail
