#include "extract/matcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <vector>

namespace lumrask {

namespace {

// Working memory of one thread's matching, kept between calls: the counts are all zero and the
// bitmap is clear whenever no call is running.
struct Scratch {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
    std::vector<uint64_t> hitEntries;  // one bit per list entry
};

// Runs the trie over the article (countKeys fills the scratch's counts and touched keys), then
// reports what it counted.
template <typename CountKeys>
void matchWith(const LexiconList& list, ResultTable& table, CountKeys&& countKeys) {
    thread_local Scratch scratch;
    const EntryTrie& trie = list.trie();
    if (scratch.counts.size() < trie.keyCount()) scratch.counts.resize(trie.keyCount(), 0);
    const size_t words = (static_cast<size_t>(list.count()) + 63) / 64;
    if (scratch.hitEntries.size() < words) scratch.hitEntries.resize(words, 0);
    scratch.touched.clear();

    // Whatever happens below, the scratch is left clean for the next call.
    struct Cleanup {
        Scratch& s;
        size_t words;
        ~Cleanup() {
            for (uint32_t k : s.touched) s.counts[k] = 0;
            if (std::uncaught_exceptions() > 0) std::fill_n(s.hitEntries.begin(), words, 0);
        }
    } cleanup{scratch, words};

    countKeys(scratch.counts, scratch.touched);

    // Report in list order: mark the entries of every key found, then walk the marks.
    for (uint32_t k : scratch.touched) {
        for (uint32_t e : trie.entriesOfKey(k))
            scratch.hitEntries[e / 64] |= uint64_t{1} << (e % 64);
    }
    for (size_t w = 0; w < words && !scratch.touched.empty(); ++w) {
        uint64_t bits = scratch.hitEntries[w];
        if (bits == 0) continue;
        scratch.hitEntries[w] = 0;
        while (bits != 0) {
            const auto e =
                static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
            bits &= bits - 1;
            const uint32_t count = scratch.counts[static_cast<uint32_t>(trie.keyOfEntry(e))];
            table.append(list.entry(e), static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
        }
    }
}

}  // namespace

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window) {
    matchWith(list, table, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
        list.trie().count(article, counts, touched, window);
    });
}

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   LexiconHits& hits, size_t window) {
    hits.list = &list;
    hits.hits.clear();
    hits.keys.clear();
    hits.counts.clear();
    matchWith(list, table, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
        list.trie().walk(article, counts, touched, hits.hits, hits.codes, window);
        hits.keys = touched;
        hits.counts.reserve(touched.size());
        for (uint32_t k : touched) hits.counts.push_back(counts[k]);
    });
}

}  // namespace lumrask
