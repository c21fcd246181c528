#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// How the keyword list window's second text runs the keywords together: each followed by a
// comma (as it always has), or with a separator between them: "，", "、", ", ", or one a line,
// each line ended.
enum class ListSeparator { Comma, FullWidthComma, IdeographicComma, CommaSpace, Lines };

// The choices in the window's order, with their names (UTF-8) for the user.
struct SeparatorChoice {
    ListSeparator separator;
    const char* name;
};
inline constexpr SeparatorChoice kListSeparators[] = {
    {ListSeparator::Comma, "逗号 ,"},
    {ListSeparator::FullWidthComma, "中文逗号 ，"},
    {ListSeparator::IdeographicComma, "顿号 、"},
    {ListSeparator::CommaSpace, "逗号加空格 , "},
    {ListSeparator::Lines, "每行一个"},
};

// The keyword list window's two texts, GBK with CR LF: one keyword a line, each line ended,
// the last too; and the keywords run together as the separator says.
struct KeywordLists {
    std::string lines;
    std::string commaList;
};

// Empty keywords are left out; nothing else is touched, so a keyword with spaces or a comma
// of its own is copied as it stands. With a limit, only the first `limit` keywords that are
// not empty go in (0: all).
KeywordLists buildKeywordLists(const std::vector<std::string>& keywords, size_t limit = 0,
                               ListSeparator separator = ListSeparator::Comma);

// The numbers of keywords the keyword list window offers besides all of them.
inline constexpr size_t kKeywordListLimits[] = {10, 20, 50};
// The largest number the window's box for any other number takes.
inline constexpr int kMaxKeywordListLimit = 99999;

}  // namespace lumrask
