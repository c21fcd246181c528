#include "lexicon/user_lexicon_path.h"

namespace lumrask {

namespace {
constexpr char kSeparator = '/';
}

std::string defaultUserLexiconPath(std::string_view programPath) {
    const size_t separator = programPath.rfind(kSeparator);
    const size_t dot = programPath.rfind('.');
    const bool hasExtension =
        dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
    return std::string(hasExtension ? programPath.substr(0, dot) : programPath) + ".KeyWords";
}

}  // namespace lumrask
