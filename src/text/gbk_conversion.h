#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// GBK (code page 936, as ICU's "GBK" converter has it) to and from Unicode by the program's own
// tables, without Qt or ICU at run time. See text/gbk_conversion.cpp for how.
namespace lumrask {

// UTF-16 text as GBK. A character GBK cannot hold is written as '?', a default ignorable one
// (soft hyphen, zero-width space, U+FEFF) as nothing; a lone surrogate is '?', but for a high
// surrogate that ends the text, which is dropped. out holds 2 * text.size() bytes at least;
// returns the bytes written.
size_t utf16ToGbk(std::u16string_view text, char* out);

// The same as a string; lossy, if given, tells whether a character was written as '?'.
std::string utf16ToGbk(std::u16string_view text, bool* lossy);

// GBK bytes as UTF-16: a lead byte without its trail is U+FFFD, the byte after it read on its
// own; one that ends the text is U+FFFD too. out holds bytes.size() units at least; returns the
// units written.
size_t gbkToUtf16(std::string_view bytes, char16_t* out);

// UTF-8 bytes as GBK, as utf16ToGbk writes each character. A byte that does not start a well
// formed character reads as U+FFFD ('?'), and the next byte is read afresh. out may be the
// start of in (GBK is never longer), or a buffer of n bytes; returns the bytes written.
size_t utf8ToGbk(const char* in, size_t n, char* out);

// UTF-16 bytes in the given byte order as GBK; a cut last unit is '?'. `last` says whether the
// text ends with these bytes (a high surrogate at the end is dropped then, '?' otherwise). out
// as for utf8ToGbk.
size_t utf16BytesToGbk(const char* in, size_t n, bool bigEndian, bool last, char* out);

// Where text may be cut near byte `at` (at or after it) with each side converted on its own
// giving what the whole text gives: never inside a UTF-8 character, or a UTF-16 unit or
// surrogate pair counted from `from`.
size_t utf8CutAt(std::string_view text, size_t at);
size_t utf16CutAt(std::string_view text, size_t from, size_t at, bool bigEndian);

}  // namespace lumrask
