#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// The default user lexicon beside a program: the program's path with its extension replaced
// by ".KeyWords". The extension runs from the last full stop after the last directory
// separator; a file name without one gets ".KeyWords" appended.
std::string defaultUserLexiconPath(std::string_view programPath);

}  // namespace lumrask
