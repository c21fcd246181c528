// Sorting pairs by their high word, as a stable comparison sort would: in one counting pass when
// the words span little, and in two or three passes of digits when they span more.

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

}  // namespace
}  // namespace lumrask
