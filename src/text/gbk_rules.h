#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// GBK's character rules as the program reads any byte text, valid GBK or not: a lead byte
// (0x81 to 0xFE) and the byte after it are one character, any other byte is one, and so is a
// lead byte with nothing after it. Every byte string splits into characters this way, read from
// its first byte; stepping back is ambiguous (a trail byte may look like a lead byte), so
// character starts are found from a byte that cannot be a trail's lead.
namespace lumrask::gbk {

inline constexpr unsigned char kLeadFirst = 0x81;
inline constexpr unsigned char kLeadLast = 0xFE;

constexpr bool isLeadByte(unsigned char b) { return b >= kLeadFirst && b <= kLeadLast; }

// The bytes of the character at byte `at` of text, which starts one: 1 or 2.
constexpr size_t characterLength(std::string_view text, size_t at) {
    return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// How many characters text holds.
constexpr size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += characterLength(text, at)) ++count;
    return count;
}

// The first character start of text at or after byte pos. The byte after one that is no lead
// byte starts a character, whether that byte was a character or ended one; from there on, a run
// of lead bytes pairs up.
constexpr size_t characterStartFrom(std::string_view text, size_t pos) {
    size_t run = pos;
    while (run > 0 && isLeadByte(static_cast<unsigned char>(text[run - 1]))) --run;
    return std::min(text.size(), pos + (pos - run) % 2);
}

}  // namespace lumrask::gbk
