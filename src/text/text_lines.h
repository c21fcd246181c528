#pragma once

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

}  // namespace lumrask
