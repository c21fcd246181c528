// GBK conversion by table.
//
// The program matches GBK bytes, so every article that is not GBK already (most are UTF-8) is
// converted before the walk, and every word it shows is converted back. That used to go
// through Qt's converters, which for GBK are ICU's: a UTF-8 article was decoded to UTF-16 by
// Qt, then encoded by ICU through its generic multi-byte machinery, a chunk at a time, at about
// 3 ns a byte and on one core. Here the conversion is a few table look-ups per character.
//
// The tables are ICU's own GBK, read off its converter at build time by a small generator
// (text/gbk_table_generator.cpp) and compiled in (text/gbk_tables.h), so that the program gives
// byte for byte what it gave before without linking ICU:
//   - kFromUnicode, 64 Ki entries of 16 bits, one per code point of the basic plane: a value
//     below 0x100 is one byte, any other a lead byte and its trail; '?' is stored as itself
//     for a character GBK lacks, so writing it needs no branch of its own, and kSkip marks the
//     default ignorables ICU drops. Above the basic plane GBK holds nothing: '?', or nothing for
//     three small ranges of ignorables.
//   - kSingleToUnicode and kPairToUnicode for the way back: 0x80 is the euro sign, every lead
//     byte with a trail 0x40 .. 0xFE (but 0x7F) is a character (the user-defined areas are the
//     private use area), and a lead byte with any other byte after it is U+FFFD, that byte
//     then read on its own, as ICU reads it.
// The test suite checks both ways against Qt's ICU converters for every code point and every
// pair of bytes, and the UTF-8 path against Qt's UTF-8 decoder for every sequence of up to
// three bytes.
//
// Why it is fast:
//   - ASCII, most of the bytes of many articles, is the same in GBK: 16 bytes at a time are
//     tested by their sign bits in one vector instruction and copied as they are
//     (simd::ascii16; the plain code has the same in a loop). A run of ASCII takes a tenth of a
//     nanosecond a byte.
//   - A Chinese character is three UTF-8 bytes: decoded straight into its code point (no UTF-16
//     in between), one look-up of 16 bits, two bytes written. The table's Chinese part is about
//     40 KB and stays in the cache.
//   - UTF-8 and UTF-16 are converted in place: no character is longer in GBK, so what is
//     written never overtakes what is still to be read, and an article takes its own size in
//     memory only.
//   - A large article is split into pieces at character boundaries (utf8CutAt, utf16CutAt), as
//     the walk splits its work, and the pieces are converted on all cores at once, each in place
//     at its own start; the converted pieces are then moved together. The passes around it,
//     judging the encoding and counting lone line ends (text/text_decoding.cpp), split the same
//     way, and a small article is never split.
// Measured (bench/gbk_conversion_bench.cpp, one core): ASCII-heavy UTF-8 0.33 ms a MB against
// 4.3 through Qt and ICU, Chinese-heavy 1.4 against 4.5; GBK to UTF-8 1.5 against 4.1.
// Malformed UTF-8 reads as Qt reads it: a byte that does not start a well formed character is
// U+FFFD ('?') and the next byte is read afresh, so a cut between characters never changes
// what either side gives.

#include "text/gbk_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "simd/bytes16.h"
#include "text/gbk.h"
#include "text/gbk_rules.h"
#include "text/gbk_tables.h"

namespace lumrask {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Writes code point cp of the basic plane at out, returns the bytes written (0, 1 or 2). It
// may write two bytes even when it keeps one or none: the caller has room for two.
inline size_t putBasic(uint32_t cp, char* out) {
    const uint16_t v = gbk::kFromUnicode[cp];
    out[0] = static_cast<char>(v < 0x100 ? v : v >> 8);
    out[1] = static_cast<char>(v);
    return v == gbk::kSkip ? 0 : v < 0x100 ? 1 : 2;
}

// The same above the basic plane: '?', or nothing for a default ignorable.
size_t putAbove(uint32_t cp, char* out) {
    for (size_t r = 0; r < gbk::kSkippedAboveBasicPlaneCount; ++r) {
        if (cp >= gbk::kSkippedAboveBasicPlane[2 * r] &&
            cp < gbk::kSkippedAboveBasicPlane[2 * r + 1]) {
            return 0;
        }
    }
    out[0] = '?';
    return 1;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

uint32_t pairCodePoint(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The UTF-16 units of `units`, read by unitAt(i), as GBK: the one loop behind utf16ToGbk and
// utf16BytesToGbk. Each unit is two bytes in a byte buffer, so writing two never overtakes.
template <typename UnitAt>
size_t unitsToGbk(size_t units, const UnitAt& unitAt, bool last, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = unitAt(i);
        if (u < 0x80) {
            out[o++] = static_cast<char>(u);
        } else if (!isHighSurrogate(u)) {
            o += putBasic(u, out + o);  // a lone low surrogate is '?' in the table
        } else if (i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            o += putAbove(pairCodePoint(u, unitAt(i + 1)), out + o);
            ++i;
        } else if (i + 1 < units || !last) {
            out[o++] = '?';
        }
    }
    return o;
}

}  // namespace

size_t utf16ToGbk(std::u16string_view text, char* out) {
    return unitsToGbk(
        text.size(), [text](size_t i) -> uint32_t { return text[i]; }, true, out);
}

std::string utf16ToGbk(std::u16string_view text, bool* lossy) {
    std::string gbk(2 * text.size(), '\0');
    gbk.resize(utf16ToGbk(text, gbk.data()));
    // A character without a GBK form comes out as '?', and 0x3F is never part of a double-byte
    // character: more question marks out than in means something was lost.
    if (lossy)
        *lossy =
            std::count(gbk.begin(), gbk.end(), '?') != std::count(text.begin(), text.end(), u'?');
    return gbk;
}

namespace {

// The GBK bytes' characters one after the other, the one loop behind gbkToUtf16 and gbkToUtf8:
// ascii(p) takes 16 ASCII bytes at p, unit(u) each other character. GBK reads as no
// surrogates.
template <typename Ascii16, typename Unit>
void decodeGbkBytes(std::string_view bytes, const Ascii16& ascii, const Unit& unit) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            while (i + 16 <= n && simd::ascii16(s + i)) {
                ascii(s + i);
                i += 16;
            }
            if (i < n && s[i] < 0x80) unit(s[i++]);
            continue;
        }
        if (!gbk::isLeadByte(b)) {
            unit(gbk::kSingleToUnicode[b]);
            ++i;
        } else if (i + 1 == n || s[i + 1] < 0x40) {
            unit(kReplacement);
            ++i;
        } else {
            const uint16_t u = gbk::kPairToUnicode[(b - 0x81) * 192 + s[i + 1] - 0x40];
            unit(u != 0 ? u : kReplacement);
            i += u != 0 ? 2 : 1;
        }
    }
}

}  // namespace

size_t gbkToUtf16(std::string_view bytes, char16_t* out) {
    size_t o = 0;
    decodeGbkBytes(
        bytes,
        [&](const unsigned char* p) {
            simd::storeLow16(p, reinterpret_cast<uint16_t*>(out + o));
            o += 16;
        },
        [&](char16_t u) { out[o++] = u; });
    return o;
}

std::string gbkToUtf8(std::string_view bytes) {
    // A byte is at most three in UTF-8 (0x80, the euro sign), a pair of bytes three.
    std::string utf8(bytes.size() * 3, '\0');
    char* const out = utf8.data();
    size_t o = 0;
    decodeGbkBytes(
        bytes,
        [&](const unsigned char* p) {
            std::memcpy(out + o, p, 16);
            o += 16;
        },
        [&](char16_t u) {
            if (u < 0x80) {
                out[o++] = static_cast<char>(u);
            } else if (u < 0x800) {
                out[o++] = static_cast<char>(0xC0 | u >> 6);
                out[o++] = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                out[o++] = static_cast<char>(0xE0 | u >> 12);
                out[o++] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
                out[o++] = static_cast<char>(0x80 | (u & 0x3F));
            }
        });
    utf8.resize(o);
    return utf8;
}

size_t utf8ToGbk(const char* in, size_t n, char* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t i = 0, o = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // Loaded before stored: in place, out + o <= in + i, so nothing unread is overwritten.
            while (i + 16 <= n && simd::ascii16(s + i)) {
                if (out + o != in + i) std::memmove(out + o, in + i, 16);
                i += 16;
                o += 16;
            }
            if (i < n && s[i] < 0x80) out[o++] = static_cast<char>(s[i++]);
            continue;
        }
        // A well formed character of two to four bytes, or '?' for this byte alone. Each
        // character read here is two bytes at least, so putBasic may write two. Three bytes,
        // Chinese, come first; c1, c2 and c3 are the bits of continuation bytes, 0x40 or more
        // for any other byte.
        const unsigned c1 = i + 1 < n ? s[i + 1] ^ 0x80u : 0xFFu;
        if (b >= 0xE0 && b <= 0xEF && i + 2 < n) {
            const unsigned c2 = s[i + 2] ^ 0x80u;
            const uint32_t cp = (b & 0x0Fu) << 12 | c1 << 6 | c2;
            // Not overlong, no surrogate.
            if ((c1 | c2) < 0x40 && cp >= 0x800 && (cp & 0xF800) != 0xD800) {
                o += putBasic(cp, out + o);
                i += 3;
                continue;
            }
        } else if (b >= 0xC2 && b <= 0xDF && c1 < 0x40) {
            o += putBasic((b & 0x1Fu) << 6 | c1, out + o);
            i += 2;
            continue;
        } else if (b >= 0xF0 && b <= 0xF4 && i + 3 < n) {
            const unsigned c2 = s[i + 2] ^ 0x80u, c3 = s[i + 3] ^ 0x80u;
            const uint32_t cp = (b & 0x07u) << 18 | c1 << 12 | c2 << 6 | c3;
            if ((c1 | c2 | c3) < 0x40 && cp >= 0x10000 && cp <= 0x10FFFF) {
                o += putAbove(cp, out + o);
                i += 4;
                continue;
            }
        }
        out[o++] = '?';
        ++i;
    }
    return o;
}

size_t utf16BytesToGbk(const char* in, size_t n, bool bigEndian, bool last, char* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    const size_t hi = bigEndian ? 0 : 1;
    const auto unitAt = [s, hi](size_t i) -> uint32_t {
        return s[2 * i + hi] << 8 | s[2 * i + 1 - hi];
    };
    // A cut last unit is U+FFFD, which GBK has as '?'; it ends the units, so a high surrogate
    // before it is no longer at the end.
    const bool cut = n % 2 == 1;
    size_t o = unitsToGbk(n / 2, unitAt, last && !cut, out);
    if (cut && n > 1) out[o++] = '?';
    return o;
}

size_t utf8CutAt(std::string_view text, size_t at) {
    // A byte that is no continuation byte starts whatever comes next; after three continuation
    // bytes no well formed character goes on.
    for (size_t k = 0;
         k < 3 && at < text.size() && isContinuation(static_cast<unsigned char>(text[at])); ++k) {
        ++at;
    }
    return std::min(at, text.size());
}

size_t utf16CutAt(std::string_view text, size_t from, size_t at, bool bigEndian) {
    at = std::max(at, from);
    at += (at - from) % 2;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto unit = [s, bigEndian](size_t k) -> uint32_t {
        return bigEndian ? s[k] << 8 | s[k + 1] : s[k + 1] << 8 | s[k];
    };
    // Only a surrogate pair may not be cut: a high surrogate before anything else is '?' on
    // either side. A cut last unit is no piece of its own.
    if (at >= from + 2 && at + 2 <= text.size() && isHighSurrogate(unit(at - 2)) &&
        isLowSurrogate(unit(at))) {
        at += 2;
    }
    return at + 2 > text.size() ? text.size() : at;
}

}  // namespace lumrask
