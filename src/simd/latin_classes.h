#pragma once

// What the characters of an article are to the recommended view's Latin terms, ASCII runs and
// density, one at a time and a block at a time. Characters are codes as EntryTrie::walk gives
// them: an ASCII byte b is b << 8, a double-byte character lead << 8 | trail; only ASCII codes
// are below 0x8000. Each block function has a plain and an SSE2 version that give the same
// results (tests/core/latin_classes_test.cpp runs both side by side); the unsuffixed name is the
// build's.

#include <array>
#include <cstdint>

#include "simd/vector_code.h"

namespace lumrask::simd {

// What a single byte is, looked up rather than compared. A '?' may be a lost letter: text read
// from Unicode has one for each character GBK lacks.
enum : uint8_t { kLetter = 1, kDigit = 2, kJoiner = 4, kBlank = 8, kLost = 16 };
inline constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> c{};
    for (int b = 'a'; b <= 'z'; ++b) c[b] = c[b - 'a' + 'A'] = kLetter;
    for (int b = '0'; b <= '9'; ++b) c[b] = kDigit;
    for (const char b : {'+', '-', '_', '.'}) c[static_cast<unsigned char>(b)] = kJoiner;
    for (const char b : {' ', '\t', '\n', '\v', '\f', '\r'})
        c[static_cast<unsigned char>(b)] = kBlank;
    c['?'] = kLost;
    return c;
}();
inline bool isLetter(unsigned char b) { return kByteClass[b] & kLetter; }
inline bool isAlnum(unsigned char b) { return kByteClass[b] & (kLetter | kDigit); }
inline bool isJoiner(unsigned char b) { return kByteClass[b] & kJoiner; }
inline bool isLatin(unsigned char b) {
    return kByteClass[b] & (kLetter | kDigit | kJoiner | kLost);
}
inline bool isBlankByte(unsigned char b) { return kByteClass[b] & kBlank; }
inline char foldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline constexpr uint32_t kIdeographicSpace = 0xA1A1;

// The letters and digits of Latin scripts that GBK holds in two bytes (a character's code is
// lead << 8 | trail): the fullwidth forms of ASCII's, A3B0-A3B9, A3C1-A3DA and A3E1-A3FA, which
// are their ASCII ones less 0xA380; and the pinyin letters A8A1-A8C0 (á é ü ê ń ɑ ɡ...), all
// small, less A8BC and A8BF, which are private-use characters.
inline bool isFullwidthAlnum(uint32_t code) {
    const uint32_t trail = code & 0xFF;
    return code >> 8 == 0xA3 && (trail - 0xB0 <= 9 || (trail | 0x20) - 0xE1 <= 25);
}
inline char asciiOfFullwidth(uint32_t code) { return static_cast<char>((code & 0xFF) - 0x80); }
inline constexpr uint32_t kPinyinLetters =
    ~(uint32_t{1} << (0xBC - 0xA1) | uint32_t{1} << (0xBF - 0xA1));
inline bool isPinyinLetter(uint32_t code) {
    const uint32_t at = (code & 0xFF) - 0xA1;  // wraps below A1
    return code >> 8 == 0xA8 && at < 32 && (kPinyinLetters >> at & 1);
}
inline bool isWideLatin(uint32_t code) { return isFullwidthAlnum(code) || isPinyinLetter(code); }
// A character of a run a Latin term is read from: an ASCII letter, digit, joiner or '?', or a
// letter or digit of the above.
inline bool isLatinCode(uint16_t code) {
    return code < 0x8000 ? isLatin(static_cast<unsigned char>(code >> 8)) : isWideLatin(code);
}
inline bool isBlankCode(uint16_t code) {
    return code < 0x8000 ? isBlankByte(static_cast<unsigned char>(code >> 8))
                         : code == kIdeographicSpace;
}

// Of 16 characters from `at`: which are blank (isBlankCode), and which are Latin characters
// (isLatinCode), a bit each.
struct CharacterMasks {
    uint32_t blank;
    uint32_t latin;
};

inline CharacterMasks charactersAtPlain(const uint16_t* at) {
    CharacterMasks m{0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        m.blank |= uint32_t{isBlankCode(at[i])} << i;
        m.latin |= uint32_t{isLatinCode(at[i])} << i;
    }
    return m;
}

// Of 8 characters from `at`, the first `inRun` bits of which are in a run of Latin characters,
// when those are all ASCII: their bytes written to spelling and folded (ASCII capitals made
// small; 8 bytes each, whatever inRun), and of those in the run, a bit each, the '?'s, the
// letters, and the joiners and '?'s (in a run, the characters that are no letter or digit).
struct AsciiBlock {
    bool ascii;  // false: a double-byte character is in the run, and nothing is written
    uint32_t question;
    uint32_t letters;
    uint32_t breaks;
};

inline AsciiBlock asciiBlockAtPlain(const uint16_t* at, uint32_t inRun, char* spelling,
                                    char* folded) {
    for (unsigned i = 0; i < 8; ++i) {
        if (inRun >> i & 1 && at[i] >= 0x8000) return {false, 0, 0, 0};
    }
    AsciiBlock block{true, 0, 0, 0};
    for (unsigned i = 0; i < 8; ++i) {
        const auto b = static_cast<unsigned char>(at[i] >> 8);
        spelling[i] = static_cast<char>(b);
        folded[i] = foldByte(static_cast<char>(b));
        if (!(inRun >> i & 1)) continue;
        block.question |= uint32_t{b == '?'} << i;
        block.letters |= uint32_t{isLetter(b)} << i;
        block.breaks |= uint32_t{isJoiner(b) || b == '?'} << i;
    }
    return block;
}

#if LUMRASK_SSE2
// Codes of ASCII characters are the byte << 8, and only those are below 0x8000: their high
// bytes, read as signed, are the only ones not negative, so that the classes of ASCII are told
// apart on the high bytes of all 16 at once; the double-byte letters, on both bytes.
inline CharacterMasks charactersAtSse2(const uint16_t* at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    const __m128i space = _mm_set1_epi16(static_cast<int16_t>(kIdeographicSpace));
    const auto ideographicSpace = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_packs_epi16(_mm_cmpeq_epi16(low, space), _mm_cmpeq_epi16(high, space))));
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    auto is = [](__m128i v, int c) {
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
    };
    const __m128i fullwidth = is(bytes, 0xA3), pinyin = is(bytes, 0xA8);
    const bool wide = _mm_movemask_epi8(_mm_or_si128(fullwidth, pinyin)) != 0;
    if (_mm_movemask_epi8(bytes) == 0xFFFF && !wide) return {ideographicSpace, 0};  // no ASCII
    auto within = [](__m128i v, char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(first - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    const __m128i blank = _mm_or_si128(within(bytes, '\t', '\r'), is(bytes, ' '));
    __m128i latin =
        _mm_or_si128(_mm_or_si128(within(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z'),
                                  within(bytes, '0', '9')),
                     _mm_or_si128(_mm_or_si128(is(bytes, '_'), is(bytes, '+')),
                                  _mm_or_si128(within(bytes, '-', '.'), is(bytes, '?'))));
    if (wide) {
        const __m128i mask = _mm_set1_epi16(0xFF);
        const __m128i trails =
            _mm_packus_epi16(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
        // Unsigned: first <= v <= last.
        auto from = [](__m128i v, int first, int last) {
            const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(first)));
            return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(last - first))),
                                  x);
        };
        const __m128i alnum = _mm_or_si128(
            from(trails, 0xB0, 0xB9), from(_mm_or_si128(trails, _mm_set1_epi8(0x20)), 0xE1, 0xFA));
        const __m128i letter = _mm_andnot_si128(_mm_or_si128(is(trails, 0xBC), is(trails, 0xBF)),
                                                from(trails, 0xA1, 0xC0));
        latin = _mm_or_si128(
            latin, _mm_or_si128(_mm_and_si128(fullwidth, alnum), _mm_and_si128(pinyin, letter)));
    }
    return {static_cast<uint32_t>(_mm_movemask_epi8(blank)) | ideographicSpace,
            static_cast<uint32_t>(_mm_movemask_epi8(latin))};
}

// The bytes written at once: the term's hash then reads them eight at a time, which bytes
// written one by one would stall.
inline AsciiBlock asciiBlockAtSse2(const uint16_t* at, uint32_t inRun, char* spelling,
                                   char* folded) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(v, 8), _mm_setzero_si128());
    if (static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & inRun) return {false, 0, 0, 0};
    const __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    const __m128i lower = _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(spelling), bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(folded), lower);
    auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    auto bits = [&](__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)) & inRun; };
    const uint32_t question = bits(is('?'));
    const uint32_t letters = bits(_mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                                _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1))));
    const uint32_t joiners =
        bits(_mm_or_si128(_mm_or_si128(is('+'), is('-')), _mm_or_si128(is('_'), is('.'))));
    return {true, question, letters, joiners | question};
}
#endif

inline CharacterMasks charactersAt(const uint16_t* at) {
#if LUMRASK_SSE2
    return charactersAtSse2(at);
#else
    return charactersAtPlain(at);
#endif
}

inline AsciiBlock asciiBlockAt(const uint16_t* at, uint32_t inRun, char* spelling, char* folded) {
#if LUMRASK_SSE2
    return asciiBlockAtSse2(at, inRun, spelling, folded);
#else
    return asciiBlockAtPlain(at, inRun, spelling, folded);
#endif
}

}  // namespace lumrask::simd
