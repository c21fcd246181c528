#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumrask {

// The encodings a text file may be in.
enum class TextEncoding { Gbk, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// What a reader is told to take a file for; Auto goes by its bytes.
enum class EncodingChoice { Auto, Gbk, Utf8, Utf16 };

// How a file's bytes are read, and what in them the encoding does not allow.
struct TextReading {
    TextEncoding encoding = TextEncoding::Utf8;
    size_t markSize = 0;         // the byte order mark's bytes, skipped
    bool unmarkedUtf16 = false;  // UTF-16 without a byte order mark, told by its characters
    size_t invalid = 0;  // byte sequences the encoding does not allow (Unicode: read as U+FFFD)
    size_t firstInvalid = 0;  // the byte offset of the first of them
    bool zeroBytes = false;   // read as GBK or UTF-8 and holds a zero byte, which text does not
};

// Auto: a byte order mark says UTF-8, UTF-32 or UTF-16. Without one, text whose code units are
// nearly all plain characters (ASCII, Latin-1, CJK) in one byte order and not the other is
// UTF-16 (judged on its first megabyte), unless it is valid UTF-8, or its invalid sequences are
// few beside its multi-byte characters (one for eight at most: a cut or a bad byte): such text
// is UTF-8, and UTF-16 only when at least half of those code units, and four at least, have a
// zero high byte, as UTF-16 has in Latin letters and UTF-8 text never has. The rest is GBK.
// GBK text that happens to be valid UTF-8 is taken for UTF-8, which only a chosen encoding can
// settle. A chosen UTF-8 or UTF-16 still skips its byte order mark; UTF-16 without one takes
// the byte order its characters tell, little-endian when they tell none.
TextReading detectEncoding(std::string_view bytes, EncodingChoice choice = EncodingChoice::Auto);
const char* encodingName(TextEncoding encoding);

// An article as the matcher takes it, from a file's bytes read as detectEncoding found: GBK
// bytes with CR LF line ends, a character GBK cannot hold as '?' (articleToGbk in
// text/qt_strings.h does the same for a string). GBK bytes stay as they are but for their line
// ends. The conversion works in the buffer it is given, which it returns: an article takes
// about its own size in memory, not several times that.
std::string articleFileToGbk(std::string bytes, const TextReading& reading);
std::string articleFileToGbk(std::string bytes);  // read as detected

}  // namespace lumrask
