#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace lumrask {

class Error;

// The caption of the program's message boxes: the program file's name up to its first full
// stop, its first letter in upper case and the others in lower case ("lumrask" -> "Lumrask").
std::string applicationTitle(std::string_view programPath);

// An error message as the report shows it: a full stop is appended unless the message is
// empty or already ends in '.' or a character below it, such as '!' or ')'.
std::string errorReportText(std::string_view message);

// The message the report shows for an exception: what a lumrask::Error or another standard
// exception says, "Out of memory" for a failed allocation, and nothing for anything else.
std::string errorMessageOf(std::exception_ptr error);

// The desktop's own wording of the program's errors about files (lumrask::Error's kind): in
// Chinese, naming the file, with the operating system's reason after a colon and a full stop
// "。" at the end. Empty for an error it has no wording of.
std::string chineseErrorText(const Error& error);

// What the desktop's error report shows: the Chinese wording when there is one, else the
// message as errorReportText gives it. The command-line tool keeps the English messages.
std::string desktopErrorText(std::exception_ptr error);

}  // namespace lumrask
