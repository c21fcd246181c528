// The results grid's sorting: the three clicks on a heading, and the order of numbers, texts and
// empty cells.
#include "widgets/grid_order.h"

#include <gtest/gtest.h>

namespace lumrask::widgets {
namespace {

using Order = std::vector<int>;
constexpr TSortDirection kUp = TSortDirection::Ascending;
constexpr TSortDirection kDown = TSortDirection::Descending;

TEST(GridSortClicks, SortReverseThenBackToTheWrittenOrder) {
    const TGridSort first = nextSort({}, 2);
    EXPECT_EQ(first, (TGridSort{2, kUp}));
    const TGridSort second = nextSort(first, 2);
    EXPECT_EQ(second, (TGridSort{2, kDown}));
    EXPECT_EQ(nextSort(second, 2), TGridSort{});
    // Another column starts its own round.
    EXPECT_EQ(nextSort(second, 1), (TGridSort{1, kUp}));
    EXPECT_EQ(nextSort(first, 1), (TGridSort{1, kUp}));
}

TEST(GridSortOrder, NumbersByValueTextsByGbkBytesEmptyCellsLast) {
    const struct {
        const char* name;
        std::vector<std::string> cells;
        TSortDirection direction;
        Order order;
    } cases[] = {
        // "10" before "9" as text; by value 9 is smaller.
        {"counts", {"9", "10", "2", "10"}, kUp, {2, 0, 1, 3}},
        {"countsDown", {"9", "10", "2", "10"}, kDown, {1, 3, 0, 2}},
        {"densities", {"31.579%", "5.263%", "10.526%"}, kUp, {1, 2, 0}},
        {"weights", {"35.86", "100.5", "-1"}, kDown, {1, 0, 2}},
        // 上 (shang), 北 (bei), 天 (tian), 北京: GBK's order is pinyin's.
        {"pinyin", {"\xC9\xCF", "\xB1\xB1", "\xCC\xEC", "\xB1\xB1\xBE\xA9"}, kUp, {1, 3, 0, 2}},
        {"textAfterNumber", {"abc", "12"}, kUp, {1, 0}},
        {"emptyLastUp", {"", "3", "", "1"}, kUp, {3, 1, 0, 2}},
        {"emptyLastDown", {"", "3", "", "1"}, kDown, {1, 3, 0, 2}},
        {"unsorted", {"b", "a", ""}, TSortDirection::None, {0, 1, 2}},
        {"none", {}, kUp, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sortedOrder(c.cells, c.direction), c.order) << c.name;
}

}  // namespace
}  // namespace lumrask::widgets
