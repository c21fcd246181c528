// The recommended view's ranking: each piece of the view sorts its own ranks (a radix sort of
// their weights and counts, or a comparison sort of a few hundred), and then the lists are
// ranked together in parts at once. A part takes the ranks between two splitters drawn from all
// the lists, merges its slices of them and hands them on. No two ranks are equal, so a rank's
// place is the number of ranks below it in all the lists: one round of parts, where merging the
// lists two by two would take a round per halving, the last on one core.

#include "keywords/ranking.h"

#include <algorithm>

#include "base/side_by_side.h"

namespace lumrask::keywords_detail {

namespace {

using List = std::span<const RankKey>;

// The slices of the lists from splitter `from` to splitter `to` (none: the lists' ends), and
// the number of ranks before them.
size_t slicesBetween(std::span<const List> lists, const RankKey* from, const RankKey* to,
                     std::vector<List>& slices) {
    slices.clear();
    size_t before = 0;
    for (const List list : lists) {
        const auto first = from ? std::lower_bound(list.begin(), list.end(), *from) : list.begin();
        const auto last = to ? std::lower_bound(first, list.end(), *to) : list.end();
        before += static_cast<size_t>(first - list.begin());
        if (first != last) slices.emplace_back(first, last);
    }
    return before;
}

// Merges the slices into ranked from `at`, up to its end; where the merged ranks end.
size_t mergeSlices(std::vector<List>& slices, std::span<RankKey> ranked, size_t at) {
    const auto later = [&](size_t a, size_t b) { return slices[b][0] < slices[a][0]; };
    std::vector<size_t> heap(slices.size());
    for (size_t i = 0; i < heap.size(); ++i) heap[i] = i;
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty() && at < ranked.size()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        List& slice = slices[heap.back()];
        ranked[at++] = slice[0];
        slice = slice.subspan(1);
        if (slice.empty()) {
            heap.pop_back();
        } else {
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
    return at;
}

}  // namespace

void sortRanks(std::vector<RankKey>& ranks) {
    // A few hundred sort faster by comparison than by the radix sort's passes over its tables
    // (no two ranks are equal, so that both give the same order).
    constexpr size_t kFewestForRadix = 512;
    if (ranks.size() < kFewestForRadix) {
        std::sort(ranks.begin(), ranks.end());
    } else {
        radixSort(ranks, RankKey::kDigits, RankKey::digit);
    }
}

void rankTogether(std::span<const List> lists, size_t pieces, std::span<RankKey> ranked,
                  const std::function<void(size_t, size_t)>& done) {
    std::vector<RankKey> splitters;
    for (const List list : lists) {
        for (size_t q = 1; q < pieces && !list.empty(); ++q)
            splitters.push_back(list[list.size() * q / pieces]);
    }
    std::sort(splitters.begin(), splitters.end());
    runInParts(pieces, [&](size_t part) {
        auto splitter = [&](size_t q) { return &splitters[splitters.size() * q / pieces]; };
        // Kept from call to call on each thread, and never seen outside this call.
        thread_local std::vector<List> slices;
        const size_t begin =
            slicesBetween(lists, part == 0 ? nullptr : splitter(part),
                          part + 1 == pieces ? nullptr : splitter(part + 1), slices);
        done(begin, mergeSlices(slices, ranked, begin));
    });
}

}  // namespace lumrask::keywords_detail
