// Sorting pairs by their high word, and ranking keys, as a stable comparison sort would: in one
// counting pass when the keys span little, and in passes of digits when they span more.

#include "extract/counting_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lumrask {
namespace {

TEST(SortByHighWord, IsAStableSortOfEveryRange) {
    struct Case {
        size_t n;
        uint32_t span;  // high words are drawn from [base, base + span]
        uint32_t base;
    };
    std::mt19937 random(7);
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 0, 9}, Case{500, 0, 5}, Case{500, 1000, 3},
          Case{3000, 1u << 11, 0}, Case{3000, 1u << 19, 100}, Case{3000, 1u << 22, 0},
          Case{3000, UINT32_MAX, 0}, Case{20, UINT32_MAX - 1, 1}}) {
        std::vector<uint64_t> values(c.n);
        // The low words number the values, so that an unstable sort shows among equal highs:
        // few distinct high words make many equal ones.
        std::uniform_int_distribution<uint32_t> high(0, c.span);
        std::vector<uint32_t> highs(std::max<size_t>(c.n / 4, 1));
        for (uint32_t& h : highs) h = c.base + high(random);
        for (size_t i = 0; i < c.n; ++i)
            values[i] = uint64_t{highs[random() % highs.size()]} << 32 | i;
        std::vector<uint64_t> expected = values;
        std::stable_sort(expected.begin(), expected.end(),
                         [](uint64_t a, uint64_t b) { return a >> 32 < b >> 32; });
        std::vector<uint64_t> sorted(c.n);
        sortByHighWord(values, sorted);
        EXPECT_EQ(sorted, expected) << c.n << " values spanning " << c.span;
    }
}

// Ranks as the stable order gives them, with keys in four quarters and what is left over: runs
// of equal keys, fewer keys than quarters, and keys spread too widely to count.
TEST(RankByKey, IsThePositionInTheStableOrder) {
    std::mt19937 random(11);
    for (const auto& [n, span] : {std::pair{size_t{0}, 0u},
                                  {1, 0},
                                  {3, 5},
                                  {7, 0},
                                  {1001, 3},
                                  {4000, 700},
                                  {4003, 50'000},
                                  {2002, UINT32_MAX}}) {
        std::vector<uint32_t> keys(n);
        // Mostly the smallest key, as counts in a ranking are mostly 1.
        for (uint32_t& k : keys)
            k = random() % 3 ? 0 : static_cast<uint32_t>(random() % (uint64_t{span} + 1));
        std::vector<uint32_t> order(n);
        for (uint32_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        std::vector<uint32_t> expected(n);
        for (uint32_t i = 0; i < n; ++i) expected[order[i]] = i;
        std::vector<uint32_t> scratch;
        rankByKey(keys, scratch);
        EXPECT_EQ(keys, expected) << n << " keys spanning " << span;
    }
}

}  // namespace
}  // namespace lumrask
