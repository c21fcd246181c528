#include "extract/matcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/error.h"
#include "extract/counting_sort.h"

namespace lumrask {

namespace {

// Working memory of one thread's matching, kept between calls: the counts are all zero whenever
// no call is running.
struct Scratch {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
    std::vector<uint32_t> found;  // the entries of the keys found
    std::vector<uint32_t> work;
};

// Runs the trie over the article (countKeys fills the scratch's counts and touched keys), then
// reports what it counted.
template <typename CountKeys>
void matchWith(const LexiconList& list, ResultTable& table, CountKeys&& countKeys) {
    thread_local Scratch scratch;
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
        table.append(list.entry(static_cast<int32_t>(e)),
                     static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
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
        list.trie().walk(
            article, counts, touched,
            [&](uint64_t first, std::span<const uint16_t>, std::span<const EntryTrie::Hit> found) {
                if (!found.empty() &&
                    first + found.back().start > std::numeric_limits<uint32_t>::max()) {
                    throwTooLarge("The article");
                }
                for (const EntryTrie::Hit& h : found) {
                    hits.hits.push_back({static_cast<uint32_t>(first + h.start), h.length, h.key});
                }
            },
            window);
        hits.keys = touched;
        hits.counts.reserve(touched.size());
        for (uint32_t k : touched) hits.counts.push_back(counts[k]);
    });
}

}  // namespace lumrask
