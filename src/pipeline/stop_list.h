#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keywords/stop_words.h"
#include "lexicon/user_lexicon_file.h"

namespace lumrask {

// The stop words a program asks for.
struct StopListChoice {
    // The user stop list named on the command line, which must be there; none: the default one
    // (see defaultStopListPath), read when it exists.
    std::optional<std::string> file;
    bool none = false;  // no stop words at all, not even the built-in ones
    std::string programFolder;
    std::string userDataFolder;
};

// The stop words and what reading the user stop list found, for the program to tell.
struct StopListLoad {
    StopWords words;
    std::string path;                     // the user stop list read; empty when none was
    std::optional<UserLexiconLoad> load;  // its lines left out and how it was read
};

// The built-in stop words and those of the user stop list, as both programs load them. Fails as
// StopWords::addFile does; lines GBK cannot hold are left out and counted in the load.
StopListLoad loadStopWords(const StopListChoice& choice);

}  // namespace lumrask
