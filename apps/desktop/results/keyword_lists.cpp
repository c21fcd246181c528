/*
 * Makes both texts in one pass over the keywords, with one count of those taken, so the two texts
 * hold the same keywords in the same order.
 */
#include "results/keyword_lists.h"

namespace lumrask {

namespace {

// In GBK; Comma and Lines end every keyword instead.
std::string_view separatorBetween(ListSeparator separator) {
    switch (separator) {
        case ListSeparator::FullWidthComma:
            return "\xA3\xAC";  // "，"
        case ListSeparator::IdeographicComma:
            return "\xA1\xA2";  // "、"
        case ListSeparator::CommaSpace:
            return ", ";
        case ListSeparator::Comma:
        case ListSeparator::Lines:
            break;
    }
    return {};
}

}  // namespace

KeywordLists buildKeywordLists(const std::vector<std::string>& keywords, size_t limit,
                               ListSeparator separator) {
    KeywordLists lists;
    const std::string_view between = separatorBetween(separator);
    size_t taken = 0;
    for (const std::string& keyword : keywords) {
        if (keyword.empty()) continue;
        // The count leaves out the empty ones skipped above: with a limit of 2, "a", "", "b", "c"
        // gives "a" and "b", run together as "a,b," for Comma and as "a, b" for CommaSpace.
        if (limit != 0 && taken == limit) break;
        lists.lines.append(keyword).append("\r\n");
        if (taken > 0) lists.commaList.append(between);
        lists.commaList.append(keyword);
        if (separator == ListSeparator::Comma) lists.commaList.append(",");
        if (separator == ListSeparator::Lines) lists.commaList.append("\r\n");
        ++taken;
    }
    return lists;
}

}  // namespace lumrask
