#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// One hit of an extraction: a lexicon entry's text, byte for byte, and how often it occurs.
struct DotInfo {
    std::string KeyWord;
    int32_t Count = 0;
};

// The hits of the latest extraction, in slots 0 .. used - 1. The table grows when an
// extraction finds more hits than it has slots, so every hit is kept; slots past `used` may
// still hold an earlier extraction's texts, which nothing reads.
struct ResultTable {
    static constexpr size_t kInitialSlots = 100000;  // what the process-wide table starts with

    explicit ResultTable(size_t slots = 0) : hits(slots) {}

    std::vector<DotInfo> hits;
    int32_t used = 0;

    void reset() noexcept { used = 0; }
    void append(std::string_view keyWord, int32_t count);
    // The n slots after those in use, made as append would make them, for the caller to fill
    // and then count as used.
    std::span<DotInfo> room(size_t n);
};

// Orders the used slots by Count, largest first; slots with equal counts keep their order.
void RankKeyWordResults(ResultTable& table);

// The process-wide table that the extraction commands fill and show, with its 100,000 empty
// slots made before main() runs. It is defined in a file of its own, so that programs that do
// not use it do not build it.
extern ResultTable iKeyWordResultTable;
inline std::vector<DotInfo>& iKeyWordResults = iKeyWordResultTable.hits;
inline int32_t& iKeyWordResultCount = iKeyWordResultTable.used;

void RankKeyWordResults();

}  // namespace lumrask
