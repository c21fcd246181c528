#pragma once

// Inside src/keywords only: the recommended view's ranking of its rows.

#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "keywords/radix_sort.h"

namespace lumrask::keywords_detail {

// A row's place in the ranking: the weight, largest first, then the count, largest first,
// then the row (rows are made in the extraction's order), as numbers that sort ascending.
struct RankKey {
    uint64_t weight;
    uint32_t count;
    uint32_t row;

    bool operator<(const RankKey& o) const {
        if (weight != o.weight) return weight < o.weight;
        return count != o.count ? count < o.count : row < o.row;
    }
    // Digit d of weight and count, 96 bits: the row needs no digits of its own, as the ranks
    // are made in the order of their rows and the sort keeps the order of equal keys.
    static uint32_t digit(const RankKey& k, unsigned d) {
        return digitOf(k.weight >> 32, k.weight << 32 | k.count, d);
    }
    static constexpr unsigned kDigits = 9;
};

// The rank of row `row`, of a weight that is not negative.
inline RankKey rankKey(double weight, int32_t count, size_t row) {
    // Non-negative doubles order as their bit patterns do (+ 0.0 makes -0 into 0).
    return {~std::bit_cast<uint64_t>(weight + 0.0), static_cast<uint32_t>(INT32_MAX - count),
            static_cast<uint32_t>(row)};
}

// Sorts ranks, none of them equal.
void sortRanks(std::vector<RankKey>& ranks);

// The first ranked.size() ranks of the sorted lists together, in order, written to ranked in
// `pieces` parts at once (see runInParts); each part then calls done(begin, end) on its ranks
// ranked[begin, end). No rank may be in two lists.
void rankTogether(std::span<const std::span<const RankKey>> lists, size_t pieces,
                  std::span<RankKey> ranked, const std::function<void(size_t, size_t)>& done);

}  // namespace lumrask::keywords_detail
