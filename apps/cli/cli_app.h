#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "lexicon/lexicon_list.h"

namespace lumrask::cli {

// What the command-line tool takes from the process, so that tests can run it in-process.
struct CliEnvironment {
    std::string programPath;  // of lumrask-cli; the default user lexicon stands beside it
    std::function<void(LexiconList&)> loadSystemLexicon;
    std::function<std::string()> readStandardInput;  // to its end
    std::ostream& out;
    std::ostream& err;
    // Where the default user stop list is when none stands beside the program ("": nowhere).
    std::string userDataFolder = {};
};

// Runs lumrask-cli on the arguments after the program name and returns its exit status.
int runCli(std::span<const std::string> args, const CliEnvironment& env);

}  // namespace lumrask::cli
