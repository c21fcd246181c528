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
// of its own is copied as it stands. With a limit, only the first `limit` keywords that are
// not empty go in (0: all).
KeywordLists buildKeywordLists(const std::vector<std::string>& keywords, size_t limit = 0);

// The numbers of keywords the keyword list window offers besides all of them.
inline constexpr size_t kKeywordListLimits[] = {10, 20, 50};

}  // namespace lumrask
