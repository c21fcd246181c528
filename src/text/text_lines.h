#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

// Lines added to the end of a text file in the file's own encoding and line ends, as the stop
// list and the user lexicon are added to.
namespace lumrask {

// The lines (GBK) as a file in the given encoding holds them, each ended by lineEnd, after one
// line end when breakFirst; empty lines are left out. No byte order mark: a file that has one
// has it already.
std::string encodeLines(std::span<const std::string> lines, bool breakFirst, TextEncoding encoding,
                        std::string_view lineEnd = "\r\n");

// Whether the bytes, read as reading found, end in a line break; an empty file does.
bool endsInLineBreak(const std::string& bytes, const TextReading& reading);

// The line end the file uses, as its first line break is: "\n" or "\r\n", and "\r\n" when it
// has none.
std::string_view lineEndOf(const std::string& bytes, const TextReading& reading);

// The bytes, read as reading found, without the lines (each with its line end) that drop takes
// away; drop is asked with the line as GBK, and never about a line GBK cannot hold. CR LF, a
// lone CR and a lone LF each end a line, as for lexicons. What is kept, the byte order mark
// included, stays byte for byte as it was. Returns how many lines went.
size_t dropLines(std::string& bytes, const TextReading& reading,
                 const std::function<bool(std::string_view line)>& drop);

}  // namespace lumrask
