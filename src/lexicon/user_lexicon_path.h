#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumrask {

// The default user lexicon beside a program: the program's path with its extension replaced
// by ".KeyWords". The extension runs from the last full stop after the last directory
// separator; a file name without one gets ".KeyWords" appended.
std::string defaultUserLexiconPath(std::string_view programPath);

// The user lexicon start-up loads: the default one beside the program when it is a file; else
// the file the user loaded last, when it still is one; else a file of the default's name in the
// per-user data folder (an installed program's folder is not the user's to write). Empty when
// none of them is a file; an empty lastLoaded or userDataFolder is not looked at.
std::string startupUserLexiconPath(const std::string& besideProgram, const std::string& lastLoaded,
                                   std::string_view userDataFolder,
                                   const std::function<bool(const std::string&)>& fileExists);

}  // namespace lumrask
