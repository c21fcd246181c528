/*
 * Works out user lexicon paths as plain text, leaving the look at the disk to the caller's
 * fileExists.
 */
#include "lexicon/user_lexicon_path.h"

namespace lumrask {

namespace {
constexpr char kSeparator = '/';
}

std::string defaultUserLexiconPath(std::string_view programPath) {
    const size_t separator = programPath.rfind(kSeparator);
    const size_t dot = programPath.rfind('.');
    // A full stop in a directory name starts no extension: in "/opt/app.d/tool" the last one
    // stands before the last separator, so the result is "/opt/app.d/tool.KeyWords".
    const bool hasExtension =
        dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
    return std::string(hasExtension ? programPath.substr(0, dot) : programPath) + ".KeyWords";
}

std::string startupUserLexiconPath(const std::string& besideProgram, const std::string& lastLoaded,
                                   std::string_view userDataFolder,
                                   const std::function<bool(const std::string&)>& fileExists) {
    if (fileExists(besideProgram)) return besideProgram;
    if (!lastLoaded.empty() && fileExists(lastLoaded)) return lastLoaded;
    if (userDataFolder.empty()) return {};
    std::string perUser(userDataFolder);
    if (perUser.back() != kSeparator) perUser += kSeparator;
    // Without a separator rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
    perUser += besideProgram.substr(besideProgram.rfind(kSeparator) + 1);
    return fileExists(perUser) ? perUser : std::string();
}

}  // namespace lumrask
