#include "extract/matcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/side_by_side.h"
#include "extract/counting_sort.h"

namespace lumrask {

namespace {

// What the walk over one piece of an article counts, in counts of 16 bits: half the memory of
// the article's (see EntryTrie::countPiece).
struct alignas(kCacheLine) PieceCounts {
    LargeVector<uint16_t> counts;
    std::vector<uint32_t> touched;
    std::vector<uint32_t> overflow;
};

// Working memory of one thread's matching, kept between calls: the counts are all zero whenever
// no call is running.
struct Scratch {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
    std::vector<PieceCounts> pieces;  // for the pieces after the first
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Adds a piece's counts to the article's, and leaves the piece's clear.
void addPiece(PieceCounts& p, std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
    for (uint32_t k : p.touched) {
        if (counts[k] == 0) touched.push_back(k);
        counts[k] += std::exchange(p.counts[k], 0);
    }
    for (uint32_t k : p.overflow) counts[k] += 0xFFFF;
    p.touched.clear();
    p.overflow.clear();
}

// Counts an article in pieces matched at once (see runInParts), split at character starts:
// each piece's walks start in it and read on past its end, so each hit is counted by the one
// piece it starts in. The first piece counts into the article's counts, the others into counts
// of their own kept by this thread, added after. The long keys are counted over the whole
// article once.
void countInPieces(const EntryTrie& trie, std::string_view article, std::span<uint32_t> counts,
                   std::vector<uint32_t>& touched, size_t window, size_t pieces) {
    std::vector<PieceCounts>& others = threadScratch().pieces;
    if (others.size() < pieces - 1) others.resize(pieces - 1);
    // Whatever happens below, the other pieces' counts are left clear for the next call.
    struct Cleanup {
        std::span<PieceCounts> others;
        ~Cleanup() {
            for (PieceCounts& p : others) {
                for (uint32_t k : p.touched) p.counts[k] = 0;
                p.touched.clear();
                p.overflow.clear();
            }
        }
    } cleanup{{others.data(), pieces - 1}};

    const std::vector<size_t> bounds = EntryTrie::pieceBounds(article, pieces);
    runInParts(pieces, [&](size_t i) {
        if (i == 0) {
            trie.countLongKeys(article, counts, touched);
            trie.countPiece(article, bounds[0], bounds[1], counts, touched, window);
            return;
        }
        PieceCounts& p = others[i - 1];
        if (p.counts.size() < trie.keyCount()) p.counts.resize(trie.keyCount(), 0);
        trie.countPiece(article, bounds[i], bounds[i + 1], p.counts, p.touched, p.overflow, window);
    });
    for (size_t i = 0; i + 1 < pieces; ++i) addPiece(others[i], counts, touched);
}

// Appends a slot to the table for each entry of the keys found, in list order, its count
// countOf(entry, j) for an entry of keys[j]: in pieces at once when there are many and inPieces.
template <typename CountOf>
void report(const LexiconList& list, std::span<const uint32_t> keys, CountOf&& countOf,
            ResultTable& into, bool inPieces) {
    // The entries of the keys found, sorted. Sorting what was found costs its size, where a
    // sweep of a mark per entry would cost the whole list for every article.
    struct Found {
        std::vector<uint32_t> entries;  // what is sorted by
        std::vector<uint64_t> placed;   // beside each, entry << 32 | j
        std::vector<uint32_t> order;
        std::vector<uint64_t> sorted;  // placed, in order
    };
    thread_local Found table;
    Found& found = table;  // parts on other threads would find their own by name
    found.entries.clear();
    found.placed.clear();
    const EntryTrie& trie = list.trie();
    for (size_t j = 0; j < keys.size(); ++j) {
        for (uint32_t e : trie.entriesOfKey(keys[j])) {
            found.entries.push_back(e);
            found.placed.push_back(uint64_t{e} << 32 | j);
        }
    }
    stableOrderByKey(found.entries, found.order);
    const size_t n = found.order.size();
    found.sorted.resize(n);
    for (size_t i = 0; i < n; ++i) found.sorted[i] = found.placed[found.order[i]];
    // The texts are copied in pieces at once when the article was: tens of thousands of them
    // take as long as a piece of the walk.
    const std::span<DotInfo> slots = into.room(n);
    auto fill = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const auto e = static_cast<uint32_t>(found.sorted[i] >> 32);
            const auto j = static_cast<uint32_t>(found.sorted[i]);
            slots[i].KeyWord.assign(list.entry(static_cast<int32_t>(e)));
            slots[i].Count = static_cast<int32_t>(std::min<uint32_t>(countOf(e, j), INT32_MAX));
        }
    };
    constexpr size_t kFewestPerPart = 1 << 11;
    const size_t pieces = inPieces ? std::clamp<size_t>(n / kFewestPerPart, 1, partsAtOnce()) : 1;
    runInParts(pieces, [&](size_t i) { fill(n * i / pieces, n * (i + 1) / pieces); });
    into.used += static_cast<int32_t>(n);
}

// Runs the trie over the article (countKeys fills the scratch's counts and touched keys), then
// reports what it counted to the table, if any: in pieces at once when the article was matched
// so.
template <typename CountKeys>
void matchWith(const LexiconList& list, ResultTable* table, bool inPieces, CountKeys&& countKeys) {
    Scratch& scratch = threadScratch();
    const EntryTrie& trie = list.trie();
    if (scratch.counts.size() < trie.keyCount()) scratch.counts.resize(trie.keyCount(), 0);
    scratch.touched.clear();

    // Whatever happens below, the counts are left clear for the next call.
    struct Cleanup {
        Scratch& s;
        ~Cleanup() {
            for (uint32_t k : s.touched) s.counts[k] = 0;
        }
    } cleanup{scratch};

    countKeys(scratch.counts, scratch.touched);
    if (table) {
        const auto countOf = [&](uint32_t e, uint32_t) {
            return scratch.counts[static_cast<uint32_t>(trie.keyOfEntry(e))];
        };
        report(list, scratch.touched, countOf, *table, inPieces);
    }
}

}  // namespace

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window, size_t parallelFrom, size_t besideFrom) {
    const bool inPieces = article.size() > std::min(parallelFrom, besideFrom);
    matchWith(list, &table, inPieces,
              [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
                  if (article.size() > parallelFrom) {
                      countInPieces(list.trie(), article, counts, touched, window,
                                    std::max<size_t>(2, partsAtOnce()));
                  } else if (article.size() > besideFrom) {
                      countInPieces(list.trie(), article, counts, touched, window, 2);
                  } else {
                      list.trie().count(article, counts, touched, window);
                  }
              });
}

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   LexiconHits& hits, size_t window, size_t besideFrom) {
    MatchKeyWords(list, article, hits, window, besideFrom);
    ReportKeyWords(hits, table, article.size() > besideFrom);
}

void MatchKeyWords(const LexiconList& list, std::string_view article, LexiconHits& hits,
                   size_t window, size_t besideFrom) {
    hits.list = &list;
    hits.hits.clear();
    hits.keys.clear();
    hits.counts.clear();
    matchWith(
        list, nullptr, false, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
            list.trie().walk(article, counts, touched, hits.hits, hits.codes, window, besideFrom);
            hits.keys = touched;
            hits.counts.reserve(touched.size());
            for (uint32_t k : touched) hits.counts.push_back(counts[k]);
        });
}

void ReportKeyWords(const LexiconHits& hits, ResultTable& table, bool inPieces) {
    const auto countOf = [&](uint32_t, uint32_t j) { return hits.counts[j]; };
    if (hits.list) report(*hits.list, hits.keys, countOf, table, inPieces);
}

}  // namespace lumrask
