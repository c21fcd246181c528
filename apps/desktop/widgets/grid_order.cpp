/*
 * Sorts a grid column without moving any cell: nextSort turns a heading click into the next sort
 * state, and sortedOrder turns that state and the column's texts into a list of row indices.
 */
#include "widgets/grid_order.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

namespace lumrask::widgets {

namespace {

std::optional<double> numberIn(const std::string& cell) {
    std::string_view text = cell;
    if (text.ends_with('%')) text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole cell: "31.579%" gives 31.579, while "12a" and a lone "%"
    // count as text.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

TGridSort nextSort(TGridSort current, int clickedColumn) {
    if (current.column != clickedColumn || current.direction == TSortDirection::None)
        return {clickedColumn, TSortDirection::Ascending};
    if (current.direction == TSortDirection::Ascending)
        return {clickedColumn, TSortDirection::Descending};
    // Back to column -1 and None, so clicks on column 2 give ascending, descending, then unsorted.
    return {};
}

std::vector<int> sortedOrder(const std::vector<std::string>& cells, TSortDirection direction) {
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    if (direction == TSortDirection::None) return order;
    std::vector<std::optional<double>> numbers(cells.size());
    std::transform(cells.begin(), cells.end(), numbers.begin(), numberIn);
    // -1, 0 or 1 as cell a comes before, with or after cell b in ascending order.
    const auto compare = [&](int a, int b) {
        if (numbers[a] && numbers[b])
            return (*numbers[a] > *numbers[b]) - (*numbers[a] < *numbers[b]);
        return cells[a].compare(cells[b]) < 0 ? -1 : cells[a] == cells[b] ? 0 : 1;
    };
    const int sign = direction == TSortDirection::Ascending ? 1 : -1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Empty cells are settled before the sign applies, so descending does not bring them to
        // the front: "3", "", "12" gives 2, 0, 1. Flipping the sign, rather than reversing the
        // result, keeps equal cells in written order.
        if (cells[a].empty() || cells[b].empty()) return !cells[a].empty() && cells[b].empty();
        return sign * compare(a, b) < 0;
    });
    return order;
}

}  // namespace lumrask::widgets
