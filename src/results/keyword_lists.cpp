/*
 * Builds both texts in one pass, keeping order and duplicates: "a", "b" give "a,b," as the comma
 * list.
 */
#include "results/keyword_lists.h"

namespace lumrask {

KeywordLists buildKeywordLists(const std::vector<std::string>& keywords) {
    KeywordLists lists;
    for (const std::string& keyword : keywords) {
        if (keyword.empty()) continue;
        lists.lines.append(keyword).append("\r\n");
        lists.commaList.append(keyword).append(",");
    }
    return lists;
}

}  // namespace lumrask
