#pragma once

#include <string>
#include <vector>

namespace lumrask::widgets {

// How a grid's rows are shown: in the order they were written (the ranked order), or sorted by
// one column.
enum class TSortDirection { None, Ascending, Descending };
struct TGridSort {
    int column = -1;
    TSortDirection direction = TSortDirection::None;
    bool operator==(const TGridSort&) const = default;
};

// A click on a column's heading: sorts by it, a second click reverses, a third goes back to the
// written order; a click on another column sorts by that one.
TGridSort nextSort(TGridSort current, int clickedColumn);

// The indices of the cells (GBK) in the order the sort shows them: numbers ("12", "3.5",
// "31.579%") by value when both cells are numbers, other texts by their bytes, which puts GBK's
// Chinese characters in pinyin order; empty cells last either way. Equal cells keep their
// written order, as does TSortDirection::None.
std::vector<int> sortedOrder(const std::vector<std::string>& cells, TSortDirection direction);

}  // namespace lumrask::widgets
