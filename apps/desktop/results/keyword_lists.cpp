#include "results/keyword_lists.h"

namespace lumrask {

KeywordLists buildKeywordLists(const std::vector<std::string>& keywords, size_t limit) {
    KeywordLists lists;
    size_t taken = 0;
    for (const std::string& keyword : keywords) {
        if (keyword.empty()) continue;
        if (limit != 0 && taken++ == limit) break;
        lists.lines.append(keyword).append("\r\n");
        lists.commaList.append(keyword).append(",");
    }
    return lists;
}

}  // namespace lumrask
