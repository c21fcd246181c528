#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// The keyword list window's two texts, GBK with CR LF: one keyword a line, each line ended,
// the last too; and the keywords run together, each followed by a comma.
struct KeywordLists {
    std::string lines;
    std::string commaList;
};

// Empty keywords are left out; nothing else is touched, so a keyword with spaces or a comma
// of its own is copied as it stands.
KeywordLists buildKeywordLists(const std::vector<std::string>& keywords);

}  // namespace lumrask
