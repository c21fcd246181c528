#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// One hit of an extraction: a lexicon entry's text, byte for byte, and how often it occurs.
struct DotInfo {
    std::string KeyWord;
    int32_t Count = 0;
};

// The hits of the latest extraction, in slots 0 .. used - 1. The table starts with 100,000
// empty slots and grows when an extraction finds more, so every hit is kept; slots past `used`
// may still hold an earlier extraction's texts, which nothing reads.
struct ResultTable {
    static constexpr size_t kInitialSlots = 100000;

    std::vector<DotInfo> hits = std::vector<DotInfo>(kInitialSlots);
    int32_t used = 0;

    void reset() noexcept { used = 0; }
    void append(std::string_view keyWord, int32_t count);
};

// Orders the used slots by Count, largest first; slots with equal counts keep their order.
void RankKeyWordResults(ResultTable& table);

// The process-wide table that the extraction commands fill and show.
extern ResultTable iKeyWordResultTable;
inline std::vector<DotInfo>& iKeyWordResults = iKeyWordResultTable.hits;
inline int32_t& iKeyWordResultCount = iKeyWordResultTable.used;

void RankKeyWordResults();

}  // namespace lumrask
