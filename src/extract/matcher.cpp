#include "extract/matcher.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/side_by_side.h"
#include "extract/counting_sort.h"

namespace lumrask {

namespace {

// What the walk over one piece of an article counts.
struct PieceCounts {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
};

// Working memory of one thread's matching, kept between calls: the counts are all zero whenever
// no call is running.
struct Scratch {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
    std::vector<uint32_t> found;  // the entries of the keys found
    std::vector<uint32_t> work;
    std::vector<PieceCounts> pieces;  // for the pieces other threads match
    PieceCounts beside;               // for the half the thread beside matches
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Adds a piece's counts to the article's, and leaves the piece's clear.
void addPiece(PieceCounts& p, std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
    for (uint32_t k : p.touched) {
        if (counts[k] == 0) touched.push_back(k);
        counts[k] += p.counts[k];
        p.counts[k] = 0;
    }
    p.touched.clear();
}

// Counts a long article in pieces matched side by side, one per core, split at character
// starts: each piece's walks start in it and read on past its end, so each hit is counted by
// the one piece it starts in. The long keys are counted over the whole article once.
void countInPieces(const EntryTrie& trie, std::string_view article, std::span<uint32_t> counts,
                   std::vector<uint32_t>& touched, size_t window) {
    const size_t pieces = std::max(2u, std::thread::hardware_concurrency());
    std::vector<PieceCounts>& others = threadScratch().pieces;
    if (others.size() < pieces - 1) others.resize(pieces - 1);
    // Whatever happens below, the other pieces' counts are left clear for the next call.
    struct Cleanup {
        std::span<PieceCounts> others;
        ~Cleanup() {
            for (PieceCounts& p : others) {
                for (uint32_t k : p.touched) p.counts[k] = 0;
                p.touched.clear();
            }
        }
    } cleanup{{others.data(), pieces - 1}};

    std::vector<size_t> bounds(pieces + 1, article.size());
    bounds[0] = 0;
    for (size_t i = 1; i < pieces; ++i) {
        bounds[i] = std::max(bounds[i - 1],
                             EntryTrie::characterStartFrom(article, article.size() / pieces * i));
    }
    std::vector<std::exception_ptr> errors(pieces);
    {
        std::vector<std::jthread> threads;
        threads.reserve(pieces - 1);
        for (size_t i = 1; i < pieces; ++i) {
            threads.emplace_back([&, i] {
                try {
                    PieceCounts& p = others[i - 1];
                    if (p.counts.size() < trie.keyCount()) p.counts.resize(trie.keyCount(), 0);
                    trie.countPiece(article, bounds[i], bounds[i + 1], p.counts, p.touched, window);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            });
        }
        try {
            trie.countLongKeys(article, counts, touched);
            trie.countPiece(article, bounds[0], bounds[1], counts, touched, window);
        } catch (...) {
            errors[0] = std::current_exception();
        }
    }
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
    for (size_t i = 0; i + 1 < pieces; ++i) addPiece(others[i], counts, touched);
}

// Counts an article in two halves at once, split at a character start: the second half on the
// thread beside, into piece counts of this thread's kept for it.
void countInTwo(const EntryTrie& trie, std::string_view article, std::span<uint32_t> counts,
                std::vector<uint32_t>& touched, size_t window) {
    const size_t middle = EntryTrie::characterStartFrom(article, article.size() / 2);
    // This thread's, as the thread beside may work for another as soon as its part is done.
    PieceCounts& beside = threadScratch().beside;
    if (beside.counts.size() < trie.keyCount()) beside.counts.resize(trie.keyCount(), 0);
    // Whatever happens below, the piece is left clear for the next call.
    struct Cleanup {
        PieceCounts& p;
        ~Cleanup() {
            for (uint32_t k : p.touched) p.counts[k] = 0;
            p.touched.clear();
        }
    } cleanup{beside};
    runSideBySide(
        [&] {
            trie.countPiece(article, middle, article.size(), beside.counts, beside.touched, window);
        },
        [&] {
            trie.countLongKeys(article, counts, touched);
            trie.countPiece(article, 0, middle, counts, touched, window);
        });
    addPiece(beside, counts, touched);
}

// Runs the trie over the article (countKeys fills the scratch's counts and touched keys), then
// reports what it counted to the table, if any.
template <typename CountKeys>
void matchWith(const LexiconList& list, ResultTable* table, CountKeys&& countKeys) {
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
    if (!table) return;

    // Report in list order: the entries of the keys found, sorted. Sorting what was found costs
    // its size, where a sweep of a mark per entry would cost the whole list for every article.
    std::vector<uint32_t>& found = scratch.found;
    found.clear();
    for (uint32_t k : scratch.touched) {
        for (uint32_t e : trie.entriesOfKey(k)) found.push_back(e);
    }
    sortValues(found, scratch.work);
    for (uint32_t e : found) {
        const uint32_t count = scratch.counts[static_cast<uint32_t>(trie.keyOfEntry(e))];
        table->append(list.entry(static_cast<int32_t>(e)),
                      static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
    }
}

}  // namespace

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window, size_t parallelFrom, size_t besideFrom) {
    matchWith(list, &table, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
        if (article.size() > parallelFrom) {
            countInPieces(list.trie(), article, counts, touched, window);
        } else if (article.size() > besideFrom) {
            countInTwo(list.trie(), article, counts, touched, window);
        } else {
            list.trie().count(article, counts, touched, window);
        }
    });
}

namespace {

void matchKeepingHits(const LexiconList& list, std::string_view article, ResultTable* table,
                      LexiconHits& hits, size_t window, size_t besideFrom) {
    hits.list = &list;
    hits.hits.clear();
    hits.keys.clear();
    hits.counts.clear();
    matchWith(list, table, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
        list.trie().walk(article, counts, touched, hits.hits, hits.codes, window, besideFrom);
        hits.keys = touched;
        hits.counts.reserve(touched.size());
        for (uint32_t k : touched) hits.counts.push_back(counts[k]);
    });
}

}  // namespace

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   LexiconHits& hits, size_t window, size_t besideFrom) {
    matchKeepingHits(list, article, &table, hits, window, besideFrom);
}

void MatchKeyWords(const LexiconList& list, std::string_view article, LexiconHits& hits,
                   size_t window, size_t besideFrom) {
    matchKeepingHits(list, article, nullptr, hits, window, besideFrom);
}

}  // namespace lumrask
