#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace lumrask {

// Stable sorts of small unsigned keys in time linear in their number: an extraction finds tens
// of thousands of keywords, and comparison sorts of them cost more than finding them.

// Whether n keys spanning range are sorted in one counting pass: when they span little more
// than their number; otherwise by digits of 11 bits, least significant first.
inline bool countedAtOnce(uint32_t range, size_t n) {
    return range <= std::max<size_t>(4 * n, 2048);
}

// Positions 0 .. keys.size() - 1 ordered by their keys, equal keys in position order.
inline void stableOrderByKey(std::span<const uint32_t> keys, std::vector<uint32_t>& order) {
    const size_t n = keys.size();
    order.resize(n);
    if (n == 0) return;
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    const uint32_t low = *lo, range = *hi - *lo;
    if (countedAtOnce(range, n)) {
        std::vector<uint32_t> first(size_t{range} + 2, 0);
        for (uint32_t k : keys) ++first[k - low + 1];
        for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
        for (uint32_t i = 0; i < n; ++i) order[first[keys[i] - low]++] = i;
        return;
    }
    constexpr uint32_t kBits = 11;
    const auto passes = (static_cast<uint32_t>(std::bit_width(range)) + kBits - 1) / kBits;
    std::vector<uint32_t> other(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    for (uint32_t pass = 0, shift = 0; pass < passes; ++pass, shift += kBits) {
        std::array<uint32_t, (1u << kBits) + 1> first{};
        auto digit = [&](uint32_t i) { return (keys[i] - low) >> shift & ((1u << kBits) - 1); };
        for (uint32_t i : order) ++first[digit(i) + 1];
        for (size_t d = 1; d < first.size(); ++d) first[d] += first[d - 1];
        for (uint32_t i : order) other[first[digit(i)]++] = i;
        order.swap(other);
    }
}

// Replaces each key by its position in the stable order of the keys, as stableOrderByKey orders
// them. Where the keys span little, they are counted in four quarters with positions of their
// own: a run of equal keys (in a ranking, most counts are 1 or 2) then raises four counters in
// turn, where one counter raised at every key would wait for its own last increment.
inline void rankByKey(std::span<uint32_t> keys, std::vector<uint32_t>& order) {
    const size_t n = keys.size();
    if (n == 0) return;
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    const uint32_t low = *lo, range = *hi - *lo;
    if (!countedAtOnce(range, n)) {
        stableOrderByKey(keys, order);
        for (uint32_t i = 0; i < n; ++i) keys[order[i]] = i;
        return;
    }
    constexpr size_t kWays = 4;
    const size_t quarter = n / kWays;  // the last way takes what is left over too
    // at[key * kWays + way]: each way's count of the key, then where its next one goes.
    std::vector<uint32_t> at((size_t{range} + 1) * kWays, 0);
    auto slot = [&](size_t i, size_t way) -> uint32_t& {
        return at[(keys[i] - low) * kWays + way];
    };
    for (size_t i = 0; i < quarter; ++i) {
        for (size_t way = 0; way < kWays; ++way) ++slot(way * quarter + i, way);
    }
    for (size_t i = kWays * quarter; i < n; ++i) ++slot(i, kWays - 1);
    uint32_t placed = 0;
    for (uint32_t& a : at) placed += std::exchange(a, placed);
    for (size_t i = 0; i < quarter; ++i) {
        for (size_t way = 0; way < kWays; ++way) {
            const size_t k = way * quarter + i;
            keys[k] = slot(k, way)++;
        }
    }
    for (size_t i = kWays * quarter; i < n; ++i) keys[i] = slot(i, kWays - 1)++;
}

// The values sorted by their high 32 bits into `into` (of as many), equal ones in their order.
// The values are moved rather than positions: each pass then reads and writes in order, where
// an order of positions reads its keys at random. Leaves values in no particular order.
inline void sortByHighWord(std::vector<uint64_t>& values, std::span<uint64_t> into) {
    const size_t n = values.size();
    if (n == 0) return;
    auto high = [](uint64_t v) { return static_cast<uint32_t>(v >> 32); };
    uint32_t low = UINT32_MAX, top = 0;
    for (uint64_t v : values) low = std::min(low, high(v)), top = std::max(top, high(v));
    const uint32_t range = top - low;
    if (countedAtOnce(range, n)) {
        std::vector<uint32_t> first(size_t{range} + 2, 0);
        for (uint64_t v : values) ++first[high(v) - low + 1];
        for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
        for (uint64_t v : values) into[first[high(v) - low]++] = v;
        return;
    }
    // Digits of at most 11 bits, least significant first, the last pass writing into `into`.
    const auto bits = static_cast<uint32_t>(std::bit_width(range));
    const uint32_t passes = (bits + 10) / 11, digitBits = (bits + passes - 1) / passes;
    std::vector<uint64_t> other(passes > 1 ? n : 0);
    std::span<uint64_t> from = values;
    for (uint32_t pass = 0, shift = 0; pass < passes; ++pass, shift += digitBits) {
        const std::span<uint64_t> to = pass + 1 == passes ? into : pass % 2 == 0 ? other : values;
        std::array<uint32_t, (1u << 11) + 1> first{};
        auto digit = [&](uint64_t v) { return (high(v) - low) >> shift & ((1u << digitBits) - 1); };
        for (uint64_t v : from) ++first[digit(v) + 1];
        for (size_t d = 1; d < first.size(); ++d) first[d] += first[d - 1];
        for (uint64_t v : from) to[first[digit(v)]++] = v;
        from = to;
    }
}

}  // namespace lumrask
