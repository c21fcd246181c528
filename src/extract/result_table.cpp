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
    std::vector<DotInfo> ranked(n);
    for (size_t i = 0; i < n; ++i) ranked[i] = std::move(table.hits[order[i] & 0xFFFFFFFFu]);
    std::move(ranked.begin(), ranked.end(), table.hits.begin());
}

}  // namespace lumrask
