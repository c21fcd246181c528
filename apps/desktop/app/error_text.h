#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace lumrask {

// The caption of the program's message boxes: the program file's name up to its first full
// stop, its first letter in upper case and the others in lower case ("lumrask" -> "Lumrask").
std::string applicationTitle(std::string_view programPath);

// An error message as the report shows it: a full stop is appended unless the message is
// empty or already ends in '.' or a character below it, such as '!' or ')'.
std::string errorReportText(std::string_view message);

// The message the report shows for an exception: what a lumrask::Error or another standard
// exception says, "Out of memory" for a failed allocation, and nothing for anything else.
std::string errorMessageOf(std::exception_ptr error);

}  // namespace lumrask
