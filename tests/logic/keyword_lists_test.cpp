// The keyword list window's two texts, made from the results grid's keyword column.
#include "results/keyword_lists.h"

#include <gtest/gtest.h>

namespace lumrask {
namespace {

// Checks that one pass of keywords yields two matching texts: one with a keyword a line, ended by
// CR LF, and one joined by a chosen separator. Three table-driven groups vary the keywords, the
// limit and the separator in turn, relying on the defaults for what they don't set. Empty keywords
// appear in neither text.
struct ListsCase {
    const char* name;
    std::vector<std::string> keywords;
    std::string lines;
    std::string commaList;
};

class KeywordListTexts : public testing::TestWithParam<ListsCase> {};

TEST_P(KeywordListTexts, EndEveryKeywordAndLeaveOutEmptyOnes) {
    const KeywordLists lists = buildKeywordLists(GetParam().keywords);
    EXPECT_EQ(lists.lines, GetParam().lines);
    EXPECT_EQ(lists.commaList, GetParam().commaList);
}

// Keywords are neither trimmed nor escaped: "a,b" keeps its comma, so the comma list cannot always
// be split back into the same keywords.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordListTexts,
    testing::Values(ListsCase{"None", {}, "", ""},
                    ListsCase{"Three", {"a", "bb", "c"}, "a\r\nbb\r\nc\r\n", "a,bb,c,"},
                    ListsCase{"EmptyOnesLeftOut", {"", "a", "", "b", ""}, "a\r\nb\r\n", "a,b,"},
                    ListsCase{
                        "CommasAndSpacesAsTheyStand", {"a,b", " c "}, "a,b\r\n c \r\n", "a,b, c ,"},
                    ListsCase{"GbkBytesUntouched",
                              {"\xB9\xD8\xBC\xFC"},
                              "\xB9\xD8\xBC\xFC\r\n",
                              "\xB9\xD8\xBC\xFC,"}),
    [](const auto& info) { return info.param.name; });

struct LimitCase {
    const char* name;
    std::vector<std::string> keywords;
    // Counts only keywords that are not empty; 0 means no limit.
    size_t limit;
    std::string commaList;
};

class KeywordListLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(KeywordListLimit, KeepsTheFirstKeywordsThatAreNotEmpty) {
    const KeywordLists lists = buildKeywordLists(GetParam().keywords, GetParam().limit);
    EXPECT_EQ(lists.commaList, GetParam().commaList);
    std::string lines = lists.commaList;
    // Derives the expected lines from the comma list, which works because no keyword in this table
    // contains a comma. Going on at + 2 steps over the CR LF just inserted: "a,b," is replaced at
    // 1, then at 4, and the search ends at 6.
    for (size_t at = lines.find(','); at != std::string::npos; at = lines.find(',', at + 2))
        lines.replace(at, 1, "\r\n");
    EXPECT_EQ(lists.lines, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordListLimit,
    testing::Values(LimitCase{"AllWithout", {"a", "b", "c"}, 0, "a,b,c,"},
                    LimitCase{"FirstTwo", {"a", "b", "c"}, 2, "a,b,"},
                    LimitCase{"EmptyOnesDoNotCount", {"", "a", "", "b", "c"}, 2, "a,b,"},
                    LimitCase{"FewerThanTheLimit", {"a", "b"}, 10, "a,b,"}),
    [](const auto& info) { return info.param.name; });

struct SeparatorCase {
    const char* name;
    ListSeparator separator;
    std::string commaList;
};

class KeywordListSeparator : public testing::TestWithParam<SeparatorCase> {};

// Between the keywords only, the empty ones left out; the first list stays one a line.
TEST_P(KeywordListSeparator, RunsTheKeywordsTogetherWithIt) {
    const std::vector<std::string> keywords = {"", "a", "\xB9\xD8", "", "c"};
    const KeywordLists lists = buildKeywordLists(keywords, 0, GetParam().separator);
    EXPECT_EQ(lists.commaList, GetParam().commaList);
    EXPECT_EQ(lists.lines, "a\r\n\xB9\xD8\r\nc\r\n");
    EXPECT_EQ(buildKeywordLists({}, 0, GetParam().separator).commaList, "");
    // With a limit of 1 the two kinds of separator differ: Comma and Lines follow every keyword,
    // even the last, while the others stand only between two and so leave a bare "a".
    EXPECT_EQ(buildKeywordLists(keywords, 1, GetParam().separator).commaList,
              GetParam().separator == ListSeparator::Comma   ? "a,"
              : GetParam().separator == ListSeparator::Lines ? "a\r\n"
                                                             : "a");
}

// The expected bytes are GBK, with two bytes for each of the wide separators. Their literals are
// split before the final c because c is a hex digit and would otherwise be read as part of the \x
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordListSeparator,
    testing::Values(SeparatorCase{"Comma", ListSeparator::Comma, "a,\xB9\xD8,c,"},
                    SeparatorCase{"FullWidthComma", ListSeparator::FullWidthComma,
                                  "a\xA3\xAC\xB9\xD8\xA3\xAC"
                                  "c"},
                    SeparatorCase{"IdeographicComma", ListSeparator::IdeographicComma,
                                  "a\xA1\xA2\xB9\xD8\xA1\xA2"
                                  "c"},
                    SeparatorCase{"CommaSpace", ListSeparator::CommaSpace, "a, \xB9\xD8, c"},
                    SeparatorCase{"Lines", ListSeparator::Lines, "a\r\n\xB9\xD8\r\nc\r\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
