#include "extract/result_table.h"

#include <algorithm>
#include <limits>

#include "base/error.h"

namespace lumrask {

void ResultTable::append(std::string_view keyWord, int32_t count) {
    if (static_cast<size_t>(used) == hits.size()) {
        if (used == std::numeric_limits<int32_t>::max()) throwTooLarge("The result table");
        hits.resize(std::min<size_t>(std::max<size_t>(hits.size() * 2, 1024),
                                     std::numeric_limits<int32_t>::max()));
    }
    DotInfo& slot = hits[static_cast<size_t>(used)];
    slot.KeyWord.assign(keyWord);
    slot.Count = count;
    ++used;
}

void RankKeyWordResults(ResultTable& table) {
    const auto n = static_cast<size_t>(table.used);
    if (n < 2) return;
    // Sorting packed (descending count, position) keys gives the stable order without moving
    // strings more than once.
    std::vector<uint64_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        const auto count =
            static_cast<uint32_t>(table.hits[i].Count) ^ 0x80000000u;  // signed order
        order[i] = static_cast<uint64_t>(~count) << 32 | i;
    }
    std::sort(order.begin(), order.end());
    // The slots move into their ranks in place, one cycle of the permutation at a time: a
    // second table would cost as much memory as the first (a large article finds hundreds of
    // thousands of keywords).
    constexpr uint64_t kDone = ~uint64_t{0};
    for (size_t start = 0; start < n; ++start) {
        if (order[start] == kDone) continue;
        DotInfo held = std::move(table.hits[start]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at] & 0xFFFFFFFFu;
            order[at] = kDone;
            if (from == start) break;
            table.hits[at] = std::move(table.hits[from]);
            at = from;
        }
        table.hits[at] = std::move(held);
    }
}

}  // namespace lumrask
