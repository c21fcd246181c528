#include "extract/result_table.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "extract/counting_sort.h"

namespace lumrask {

std::span<DotInfo> ResultTable::room(size_t n) {
    constexpr size_t kMost = std::numeric_limits<int32_t>::max();
    const auto inUse = static_cast<size_t>(used);
    if (n > kMost - inUse) throwTooLarge("The result table");
    if (inUse + n > hits.size()) {
        hits.resize(
            std::max(inUse + n, std::min<size_t>(std::max<size_t>(hits.size() * 2, 1024), kMost)));
    }
    return std::span(hits).subspan(inUse, n);
}

void ResultTable::append(std::string_view keyWord, int32_t count) {
    DotInfo& slot = room(1)[0];
    slot.KeyWord.assign(keyWord);
    slot.Count = count;
    ++used;
}

void RankKeyWordResults(ResultTable& table) {
    const auto n = static_cast<size_t>(table.used);
    if (n < 2) return;
    // A counting sort on the count, largest first, is stable by construction.
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = ~(static_cast<uint32_t>(table.hits[i].Count) ^ 0x80000000u);  // signed order
    std::vector<uint32_t> order;
    stableOrderByKey(keys, order);
    keys = {};
    // The slots move into their ranks in place, one cycle of the permutation at a time: a
    // second table would cost as much memory as the first (a large article finds hundreds of
    // thousands of keywords).
    constexpr uint32_t kDone = ~uint32_t{0};
    for (size_t start = 0; start < n; ++start) {
        if (order[start] == kDone) continue;
        DotInfo held = std::move(table.hits[start]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = kDone;
            if (from == start) break;
            table.hits[at] = std::move(table.hits[from]);
            at = from;
        }
        table.hits[at] = std::move(held);
    }
}

}  // namespace lumrask
