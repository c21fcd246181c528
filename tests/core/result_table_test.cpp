/*
 * Checks how hits appended to a ResultTable come out once RankKeyWordResults has sorted them by
 * count. The ranked helper fills a fresh table, ranks it and copies the used slots back out, so
 * the hand-written cases and the random ones compare plain lists of word and count. The other
 * tests look at the table itself: growth, reset, and the process-wide table that MatchKeyWords
 * fills. That table outlives a single test, so its hit count is set to zero before and after use.
 */
#include "extract/result_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "extract/matcher.h"

namespace lumrask {
namespace {

using Slots = std::vector<std::pair<std::string, int>>;

Slots ranked(const Slots& slots) {
    ResultTable table;
    for (const auto& [keyWord, count] : slots) table.append(keyWord, count);
    RankKeyWordResults(table);
    Slots out;
    for (int32_t i = 0; i < table.used; ++i)
        out.emplace_back(table.hits[i].KeyWord, table.hits[i].Count);
    return out;
}

struct RankCase {
    const char* name;
    Slots before;
    Slots after;
};

class Ranking : public testing::TestWithParam<RankCase> {};

TEST_P(Ranking, IsAStableSortByCountLargestFirst) {
    EXPECT_EQ(ranked(GetParam().before), GetParam().after);
}

// In Four, B and C tie at 5 and keep their table order ahead of A with 2. The repeated X in
// SystemBeforeUser stays two hits, since ranking does not merge equal words. 2147483647 beside -1
// rules out comparing by 32-bit subtraction, as their difference does not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ranking,
    testing::Values(
        RankCase{"None", {}, {}}, RankCase{"One", {{"A", 1}}, {{"A", 1}}},
        RankCase{"TwoExchanged", {{"A", 1}, {"B", 3}}, {{"B", 3}, {"A", 1}}},
        RankCase{"EqualCountsKeepTheirOrder", {{"A", 3}, {"B", 3}}, {{"A", 3}, {"B", 3}}},
        RankCase{"Four",
                 {{"A", 2}, {"B", 5}, {"C", 5}, {"D", 1}},
                 {{"B", 5}, {"C", 5}, {"A", 2}, {"D", 1}}},
        RankCase{
            "SystemBeforeUser", {{"X", 2}, {"Y", 2}, {"X", 2}}, {{"X", 2}, {"Y", 2}, {"X", 2}}},
        RankCase{"LargeAndSignedCounts",
                 {{"a", 1}, {"b", 2147483647}, {"c", -1}, {"d", 0}},
                 {{"b", 2147483647}, {"a", 1}, {"d", 0}, {"c", -1}}}),
    [](const auto& info) { return info.param.name; });

TEST(ResultTable, ResetsWithoutClearingItsSlots) {
    ResultTable table;
    table.append("a", 1);
    table.reset();
    // Only used tells which slots hold hits; the words of earlier hits stay behind.
    EXPECT_EQ(table.used, 0);
    EXPECT_EQ(table.hits[0].KeyWord, "a");
}

TEST(ResultTable, GrowsPastItsFirstSlotsAndKeepsEveryHit) {
    ResultTable table(ResultTable::kInitialSlots);
    const int32_t n = static_cast<int32_t>(ResultTable::kInitialSlots) + 5;
    for (int32_t i = 0; i < n; ++i) table.append(std::to_string(i), i % 7);
    ASSERT_EQ(table.used, n);
    EXPECT_EQ(table.hits[100004].KeyWord, "100004");
    RankKeyWordResults(table);
    EXPECT_EQ(table.hits[0].KeyWord, "6");
    // Counts run from 0 to 6, so the last place goes to the highest multiple of 7: for n - 1 =
    // 100004 that is 100002.
    EXPECT_EQ(table.hits[n - 1].KeyWord, std::to_string(n - 1 - (n - 1) % 7));
}

// Counts close together and counts far apart are ranked by different means; both must agree
// with a stable sort, ties in table order.
TEST(ResultTable, RanksLikeAStableSortWhateverTheCountsSpan) {
    for (const int32_t spread : {3, 1000, 1 << 20, INT32_MAX}) {
        std::mt19937 random(static_cast<uint32_t>(spread));
        Slots slots;
        for (int i = 0; i < 5000; ++i) {
            // About a quarter of the draws are at most 3, which keeps ties common at wide spreads.
            // The cast can give negative numbers, but the remainder stays smaller in size than
            // spread, so negating it cannot overflow.
            const auto count =
                static_cast<int32_t>(random() % 4 == 0 ? random() % 4 : random()) % spread;
            slots.emplace_back(std::to_string(i), i % 9 == 0 ? -count : count);
        }
        Slots expected = slots;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        EXPECT_EQ(ranked(slots), expected) << "spread " << spread;
    }
}

// The process-wide table is the one the named globals show.
TEST(ResultTable, GlobalsNameTheProcessWideTable) {
    EXPECT_EQ(iKeyWordResults.size(), ResultTable::kInitialSlots);
    iKeyWordResultCount = 0;
    LexiconList list;
    // In abb, b occurs twice, once inside the match of ab, so overlapping matches both count.
    list.loadFromText("b\r\nab");
    MatchKeyWords(list, "abb");
    RankKeyWordResults();
    ASSERT_EQ(iKeyWordResultCount, 2);
    EXPECT_EQ(iKeyWordResults[0].KeyWord, "b");
    EXPECT_EQ(iKeyWordResults[0].Count, 2);
    iKeyWordResultCount = 0;
}

}  // namespace
}  // namespace lumrask
