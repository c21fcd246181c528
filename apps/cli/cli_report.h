#pragma once

#include <exception>
#include <ostream>
#include <string>

#include "base/error.h"
#include "lexicon/user_lexicon_file.h"
#include "text/text_decoding.h"

namespace lumrask::cli {

inline constexpr const char* kProgram = "lumrask-cli";

// The one line of an error on standard error.
void report(std::ostream& err, const Error& e);

// One line for a failure of the step that works on name. Our own messages name the file
// already; for the others (out of memory, a library's error) the name comes first.
void report(std::ostream& err, const std::string& name, const std::exception_ptr& failure);

// What the user should know about how a file was read: a byte order guessed, bytes that the
// encoding does not allow, zero bytes. guessed: the encoding was detected, not chosen.
void warnAboutReading(std::ostream& err, const std::string& name, const TextReading& reading,
                      bool guessed, bool lexicon);

// The lines of a lexicon or list file that GBK could not hold, when there were any.
void warnAboutLeftOut(std::ostream& err, const std::string& path, const UserLexiconLoad& load);

}  // namespace lumrask::cli
