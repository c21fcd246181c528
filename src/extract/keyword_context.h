#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// How many characters of the article stand on either side of a keyword in its context line.
inline constexpr size_t kContextCharacters = 15;

// One place where a keyword occurs in an article (GBK bytes), as the matcher counts it: at the
// start of a character. Every range covers whole characters: a keyword that ends inside a
// double-byte character of the article covers all of it. Characters count from the article's
// first one, a byte 0x81-0xFE and the byte after it being one, any other byte one; CR LF is two.
struct KeywordOccurrence {
    size_t byteBegin = 0;
    size_t byteEnd = 0;
    size_t charBegin = 0;
    size_t charEnd = 0;
    // The context: up to kContextCharacters characters before and after the keyword.
    size_t contextBegin = 0;
    size_t contextEnd = 0;
    bool operator==(const KeywordOccurrence&) const = default;
};

// Every occurrence of the keyword, overlapping ones too, in article order; none for an empty
// keyword.
std::vector<KeywordOccurrence> findKeywordOccurrences(std::string_view article,
                                                      std::string_view keyword);

// One occurrence's context as one line of GBK text: the article's bytes before the keyword, of
// the keyword and after it, with each line end, tab and other control character turned into
// one space.
struct KeywordContextLine {
    std::string before;
    std::string keyword;
    std::string after;
    bool operator==(const KeywordContextLine&) const = default;
};
KeywordContextLine keywordContextLine(std::string_view article, const KeywordOccurrence& at);

}  // namespace lumrask
