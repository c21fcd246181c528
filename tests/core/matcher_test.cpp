// Counting lexicon entries in articles, checked by hand-worked cases and against the plain
// reference matcher.

#include "extract/matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/reference.h"

namespace lumrask {
namespace {

using Hits = std::vector<std::pair<std::string, int>>;

LexiconList listOf(const std::vector<std::string>& entries) {
    LexiconList list;
    list.assign(entries);
    return list;
}

Hits hitsOf(const ResultTable& table) {
    Hits hits;
    for (int32_t i = 0; i < table.used; ++i)
        hits.emplace_back(table.hits[i].KeyWord, table.hits[i].Count);
    return hits;
}

Hits match(const std::vector<std::string>& entries, const std::string& article) {
    ResultTable table;
    MatchKeyWords(listOf(entries), article, table);
    EXPECT_EQ(hitsOf(table), reference::match(entries, article)) << "the reference disagrees";
    return hitsOf(table);
}

// GBK bytes of the characters used below.
const std::string kZhui = "\xD7\xB7";                    // 追
const std::string kFenFen = "\xB7\xD7\xB7\xD7";          // 纷纷
const std::string kZiJiBu = "\xD7\xD4\xBC\xBA\xB2\xBB";  // 自己不
const std::string kYueHan = "\xD4\xBC\xBA\xB2";          // 约翰
const std::string kZiJi = "\xD7\xD4\xBC\xBA";            // 自己

struct MatchCase {
    const char* name;
    std::vector<std::string> entries;
    std::string article;
    Hits hits;
};

class MatchKeyWordsCases : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchKeyWordsCases, CountsEveryOccurrenceAtACharacterStart) {
    EXPECT_EQ(match(GetParam().entries, GetParam().article), GetParam().hits);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchKeyWordsCases,
    testing::Values(
        MatchCase{"OverlappingHits", {"aa"}, "aaaa", {{"aa", 3}}},
        MatchCase{"RepeatedHits", {"ab"}, "abab", {{"ab", 2}}},
        MatchCase{"WholeArticle", {"aaa"}, "aaa", {{"aaa", 1}}},
        MatchCase{"EntryLongerThanArticle", {"abc"}, "ab", {}},
        MatchCase{"CaseMatters", {"abc"}, "AbC", {}},
        MatchCase{"NestedEntriesEachCount",
                  {"abc", "bc", "ab", "x"},
                  "abc",
                  {{"abc", 1}, {"bc", 1}, {"ab", 1}}},
        MatchCase{"DoubleByteOverlap",
                  {kZhui + kZhui, kFenFen},
                  kZhui + kZhui + kZhui,
                  {{kZhui + kZhui, 2}}},
        MatchCase{"NoHitInsideACharacter", {kYueHan, kZiJi}, kZiJiBu, {{kZiJi, 1}}},
        MatchCase{"NoHitAcrossALineBreak", {"bc"}, "ab\r\ncd", {}},
        MatchCase{"EmptyArticle", {"a", "ab"}, "", {}}, MatchCase{"EmptyList", {}, "abc", {}},
        MatchCase{"DuplicatesGiveASlotEach", {"ab", "q", "ab"}, "xab", {{"ab", 1}, {"ab", 1}}},
        MatchCase{"EmptyEntriesAreNeverReported", {"", "a", ""}, "a", {{"a", 1}}},
        MatchCase{"ListOrderNotByteOrder",
                  {"b", "zz", "a", "ab"},
                  "aab",
                  {{"b", 1}, {"a", 2}, {"ab", 1}}},
        // A lone lead byte in an entry matches the first byte of a character.
        MatchCase{"EntryEndingInALeadByte",
                  {"a\xD7", "\xD7"},
                  "a" + kZhui + kZhui,
                  {{"a\xD7", 1}, {"\xD7", 2}}},
        MatchCase{
            "ArticleEndingInALeadByte", {"\xD7", "b\xD7"}, "ab\xD7", {{"\xD7", 1}, {"b\xD7", 1}}},
        MatchCase{"LeadByteTakesAnyNextByte", {"\r\n", "\n"}, "\xB0\r\n", {{"\n", 1}}},
        MatchCase{"ZeroBytesInTheArticle", {"a", "\xB0"}, "a\0a\xB0\0"s, {{"a", 2}, {"\xB0", 1}}},
        MatchCase{"SpacesAndFullWidthAreBytes",
                  {" a", "\xA3\xC1"},
                  " a a\xA3\xC1"
                  "A",
                  {{" a", 2}, {"\xA3\xC1", 1}}}),
    [](const auto& info) { return info.param.name; });

TEST(MatchKeyWords, AppendsAfterTheSlotsInUse) {
    const LexiconList system = listOf({"ab", "x"});
    const LexiconList user = listOf({"ab"});
    ResultTable table;
    MatchKeyWords(system, "abab", table);
    MatchKeyWords(user, "abab", table);
    EXPECT_EQ(hitsOf(table), (Hits{{"ab", 2}, {"ab", 2}}));
}

TEST(MatchKeyWords, KeywordsOutliveTheirList) {
    LexiconList list = listOf({"ab"});
    ResultTable table;
    MatchKeyWords(list, "ab", table);
    list.loadFromText("zz");
    EXPECT_EQ(table.hits[0].KeyWord, "ab");
}

TEST(MatchKeyWords, SameListTwiceGivesTheSameResult) {
    const LexiconList list = listOf({"ab", "b", "ba"});
    for (int round = 0; round < 2; ++round) {
        ResultTable table;
        MatchKeyWords(list, "abab", table);
        EXPECT_EQ(hitsOf(table), (Hits{{"ab", 2}, {"b", 2}, {"ba", 1}}));
    }
}

// Long articles are matched a stretch at a time; words across the seams still count.
TEST(MatchKeyWords, CountsAcrossTheStretchesOfALongArticle) {
    std::string article;
    for (int i = 0; i < 70000; ++i)
        article += i % 3 == 0 ? "\xB1\xB1" : (i % 3 == 1 ? "\xBE\xA9" : "a");
    for (size_t cut : {65535u, 65536u, 65537u}) {
        std::string text = article;
        text.insert(cut, "xy\xD7\xB7z");
        const std::vector<std::string> entries = {
            "\xBE\xA9"
            "a\xB1\xB1",
            "y\xD7\xB7z", "a", "xy"};
        ResultTable table;
        MatchKeyWords(listOf(entries), text, table);
        EXPECT_EQ(hitsOf(table), reference::match(entries, text)) << cut;
    }
}

// Random lexicons and articles over a few bytes, lead bytes among them, so that characters,
// half characters, duplicates and empty entries all meet.
TEST(MatchKeyWords, AgreesWithTheReferenceOnRandomInput) {
    std::mt19937 random(2024);
    const std::string alphabet = "ab\xB0\xB1\r\x81\xFE";
    auto randomText = [&](size_t maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> entries;
        for (size_t n = random() % 12; n > 0; --n) {
            std::string e = randomText(4);
            std::erase(e, '\r');
            entries.push_back(e);
        }
        const std::string article = randomText(24);
        ResultTable table;
        MatchKeyWords(listOf(entries), article, table);
        ASSERT_EQ(hitsOf(table), reference::match(entries, article)) << "round " << round;
    }
}

}  // namespace
}  // namespace lumrask
