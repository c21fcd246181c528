#pragma once

// Inside src/keywords only: the radix sort the recommended view orders its keys and ranks by.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumrask::keywords_detail {

// Sorts items by keys of `digits` digits of 11 bits (digit(item, d) is digit d, least
// significant first), keeping the order of equal ones: a pass per digit, less the digits that
// are the same in every item. Tens of thousands of keywords sort so in a fraction of a
// comparison sort's time.
template <typename T, typename Digit>
void radixSort(std::vector<T>& items, unsigned digits, Digit digit) {
    constexpr size_t kValues = 1 << 11;
    if (items.size() < 2) return;
    std::vector<std::array<uint32_t, kValues>> histogram(digits);
    for (const T& item : items) {
        for (unsigned d = 0; d < digits; ++d) ++histogram[d][digit(item, d)];
    }
    // Kept from call to call on each thread, and never seen outside this call.
    thread_local std::vector<T> sorted;
    sorted.resize(items.size());
    for (unsigned d = 0; d < digits; ++d) {
        auto& count = histogram[d];
        if (count[digit(items[0], d)] == items.size()) continue;
        uint32_t at = 0;
        for (uint32_t& c : count) at += std::exchange(c, at);
        for (const T& item : items) sorted[count[digit(item, d)]++] = item;
        items.swap(sorted);
    }
}

// Digit d of 11 bits of a number of 128 bits, high << 64 | low.
inline uint32_t digitOf(uint64_t high, uint64_t low, unsigned d) {
    const unsigned shift = 11 * d;
    uint64_t bits;
    if (shift >= 64) {
        bits = high >> (shift - 64);
    } else {
        bits = low >> shift;
        if (shift > 64 - 11) bits |= high << (64 - shift);
    }
    return static_cast<uint32_t>(bits) & 0x7FF;
}

}  // namespace lumrask::keywords_detail
