#pragma once

#include <cstddef>
#include <cstdint>

// The tables of text/gbk_conversion.cpp, generated at build time from ICU's GBK converter
// (text/gbk_table_generator.cpp).
namespace lumrask::gbk {

// A code point with no bytes at all: the default ignorables (soft hyphen, zero-width space,
// U+FEFF, variation selectors), which the converter drops rather than writes as '?'.
inline constexpr uint16_t kSkip = 0xFFFF;

// Each code point of the basic plane as GBK: below 0x100 one byte, else a lead byte (high) and
// its trail; '?' where GBK has no form, kSkip where nothing is written. A surrogate is '?'.
extern const uint16_t kFromUnicode[0x10000];

// Above the basic plane GBK holds nothing: '?', but for these ranges [first, end) of default
// ignorables, which are skipped.
extern const uint32_t kSkippedAboveBasicPlane[];
extern const size_t kSkippedAboveBasicPlaneCount;

// A byte other than a lead byte as UTF-16 (0x80 is the euro sign); 0 for a lead byte.
extern const uint16_t kSingleToUnicode[256];

// A lead byte (0x81 .. 0xFE) and a byte 0x40 .. 0xFF after it, at (lead - 0x81) * 192 +
// (trail - 0x40): the character's UTF-16, or 0 when the byte after is no trail (0x7F, 0xFF), in
// which case the lead byte reads as U+FFFD and the byte after on its own. Below 0x40 no byte
// is a trail.
extern const uint16_t kPairToUnicode[126 * 192];

}  // namespace lumrask::gbk
