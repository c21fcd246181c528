#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "simd/bytes16.h"
#include "text/gbk_rules.h"

// The article as the walks read it: a 16-bit code per character (src/text/gbk_rules.h), decoded
// once a window at a time, so that the walk from every character start reads codes instead of
// decoding bytes again, and a node's label compares with a character in one step.
//
// Decoding goes 16 bytes at a time where it can: Chinese text is mostly stretches of double-byte
// characters, and the rest stretches of single bytes, each taken at once by a vector step; a
// block of both takes its characters by the bits of its lead bytes, without a branch on each.
// The characters of a piece are counted 64 bytes at a time the same way, without decoding them.
namespace lumrask::trie_internal {

// The character at pos, as a code that sorts like its bytes: a double-byte character is
// lead << 8 | trail, a single byte b is b << 8. A lead byte with nothing after it (the end of
// an article, or of an entry) is a single byte too.
inline uint32_t codeAt(const unsigned char* s, size_t pos, size_t size, size_t& length) {
    length = gbk::characterLength({reinterpret_cast<const char*>(s), size}, pos);
    return static_cast<uint32_t>(s[pos]) << 8 | (length == 2 ? s[pos + 1] : 0u);
}

// Which of the 16 bytes at p are lead bytes, a bit each.
inline uint32_t leadBytesIn16(const unsigned char* p) {
    return simd::bytesWithin16<gbk::kLeadFirst, gbk::kLeadLast>(p);
}

// Which of the lead bytes (a bit each) start a character, in a stretch whose first byte starts
// one, or whose first bit is a trail when runOnFromBefore: a run of lead bytes pairs up from its
// first, so its starting ones stand at every other place from there. Adding a run's first bit
// to the lead bits carries through the run and clears it, which picks out the runs that start
// at an even place.
inline uint64_t leadStarts(uint64_t lead, uint64_t runOnFromBefore = 0) {
    constexpr uint64_t kEven = 0x5555555555555555;
    const uint64_t runStarts = lead & ~(lead << 1) & ~runOnFromBefore;
    const uint64_t evenRuns = lead & ~(lead + (runStarts & kEven));
    return (evenRuns & kEven) | (lead & ~evenRuns & ~kEven);
}

inline uint32_t leadStartsIn16(uint32_t lead) {
    return static_cast<uint32_t>(leadStarts(lead)) & 0xFFFF;
}

// The place of the k-th set bit of bits (from 0), which has more than k.
inline size_t nthBit(uint32_t bits, size_t k) {
    for (; k > 0; --k) bits &= bits - 1;
    return static_cast<size_t>(std::countr_zero(bits));
}

// Decodes the characters from windowStart into codes: the window's starts and as many after
// them as codes holds. Returns how many it decoded; nextWindow is where the next window starts.
inline size_t decodeWindow(std::string_view article, size_t windowStart, size_t window,
                           std::span<uint16_t> codes, size_t& nextWindow) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    size_t n = 0;
    nextWindow = size;
    size_t pos = windowStart;
    while (pos < size && n < codes.size()) {
        // The block's last byte may be a lead byte, whose trail is the byte after it.
        if (pos + 16 < size && n + 16 <= codes.size()) {
            const uint32_t lead = leadBytesIn16(bytes + pos);
            if (lead == 0xFFFF) {
                if (window >= n && window < n + 8) nextWindow = pos + 2 * (window - n);
                simd::storePairs16(bytes + pos, codes.data() + n);
                n += 8;
                pos += 16;
            } else if (lead == 0) {
                if (window >= n && window < n + 16) nextWindow = pos + (window - n);
                simd::storeHigh16(bytes + pos, codes.data() + n);
                n += 16;
                pos += 16;
            } else {
                // Every byte's code is written as if it started a character, and kept if it
                // does: sixteen steps without a branch, none waiting for the one before.
                const uint32_t two = leadStartsIn16(lead);  // the double-byte characters
                const uint32_t starts = (two | (~lead & ~(two << 1))) & 0xFFFF;
                const size_t first = n;
                for (size_t j = 0; j < 16; ++j) {
                    codes[n] = static_cast<uint16_t>(bytes[pos + j] << 8 |
                                                     (bytes[pos + j + 1] & (0u - (two >> j & 1))));
                    n += starts >> j & 1;
                }
                if (window >= first && window < n)
                    nextWindow = pos + nthBit(starts, window - first);
                pos += 16 + (two >> 15 & 1);
            }
            continue;
        }
        if (n == window) nextWindow = pos;
        size_t length;
        codes[n++] = static_cast<uint16_t>(codeAt(bytes, pos, size, length));
        pos += length;
    }
    return n;
}

// Which of the 64 bytes at p are lead bytes, a bit each.
inline uint64_t leadBytesAt(const unsigned char* p) {
    uint64_t lead = 0;
    for (int i = 0; i < 4; ++i) lead |= uint64_t{leadBytesIn16(p + 16 * i)} << (16 * i);
    return lead;
}

// How many characters start in [pos, end), where pos is a character start: the bytes less the
// trail bytes among them, each the byte after a lead byte that starts a character (leadStarts,
// 64 bytes at once).
inline size_t characterCount(std::string_view article, size_t pos, size_t end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    size_t trails = 0;
    bool trailFirst = false;  // whether the block's first byte is the trail of the one before
    for (size_t at = pos; at < end; at += 64) {
        uint64_t lead;
        if (end - at >= 64) {
            lead = leadBytesAt(bytes + at);
        } else {
            unsigned char last[64] = {};
            std::memcpy(last, bytes + at, end - at);
            lead = leadBytesAt(last);
        }
        // A run that goes on from the block before, past a trail, pairs up from its second bit.
        const uint64_t starting = leadStarts(lead, uint64_t{trailFirst});
        trails += static_cast<size_t>(std::popcount(starting));
        trailFirst = starting >> 63;
        // The trail of a lead byte that starts the last character lies past the end.
        if (end - at <= 64) trails -= starting >> (end - at - 1) & 1;
    }
    return end - pos - trails;
}

}  // namespace lumrask::trie_internal
