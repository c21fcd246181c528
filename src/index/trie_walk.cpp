// The walk: every character start of the article walked down the trie, each key met counted.
//
// The article is decoded a window at a time into a code per character (character_codes.h); each
// window reaches one longest key past the starts it covers. From each start the first character
// reads the root's table, the pair of the first two the buckets of pairs (trie_tables.h), and
// only the few starts that go on search the nodes. Where no key's first or second character is
// a lone lead byte, the starts go in batches (batched_walk.cpp), each step of their lookups
// taken for a whole batch so that its memory has arrived when it is read. The other starts are
// walked one by one here, each looking up the pair of characters sixteen ahead meanwhile (every
// start's walk is independent of the others), and, where many starts reach two characters deep,
// the pairs eight ahead in full with their first nodes.
//
// The keys met are logged and counted every few thousand: the slots they count into are
// scattered over the counts, and taken one by one each would wait for its cache line in the
// middle of a walk; taken together, they are fetched ahead.

#include <algorithm>

#include "index/internal/character_codes.h"
#include "index/internal/long_key_automaton.h"
#include "index/internal/walk.h"

namespace lumrask {

namespace trie_internal {

void HitLog::count() {
    constexpr size_t kAhead = 16;
    if (tally.listed) {
        tally.touched.insert(tally.touched.end(), keys, keys + logged);
        logged = 0;
        return;
    }
    // Whether a key is new is as unforeseeable as the text (in a text dense with entries, about
    // every other key logged): the keys are written to touched either way, and kept if new.
    std::vector<uint32_t>& touched = tally.touched;
    size_t kept = touched.size();
    touched.resize(kept + logged);
    uint32_t* const into = touched.data();
    if (tally.narrow.empty()) {
        const std::span<uint32_t> counts = tally.counts;
        for (size_t i = 0; i < logged; ++i) {
            if (i + kAhead < logged) __builtin_prefetch(&counts[keys[i + kAhead]], 1);
            const uint32_t k = keys[i];
            into[kept] = k;
            kept += counts[k]++ == 0;
        }
    } else {
        const std::span<uint16_t> counts = tally.narrow;
        for (size_t i = 0; i < logged; ++i) {
            if (i + kAhead < logged) __builtin_prefetch(&counts[keys[i + kAhead]], 1);
            const uint32_t k = keys[i];
            const uint16_t c = counts[k];
            into[kept] = k;
            kept += c == 0;
            if (c == 0xFFFF) [[unlikely]] {
                counts[k] = 1;
                tally.overflow->push_back(k);
            } else {
                counts[k] = static_cast<uint16_t>(c + 1);
            }
        }
    }
    touched.resize(kept);
    logged = 0;
}

namespace {

// Starts walked between two choices of whether to fetch ahead deep.
constexpr size_t kStretch = 1024;

// Where a start's keys go: logged, or, keeping hits, appended as hits (the hits are the log:
// walk() counts them once the article is walked).
template <bool kHits>
struct StartHits {
    HitLog& log;
    LargeVector<Hit>* hits;
    uint32_t offset;

    void logKey(int32_t k) {
        log.keys[log.logged] = static_cast<uint32_t>(k);
        log.logged += k >= 0;
    }
    void operator()(int32_t k, size_t start, size_t length) {
        if constexpr (kHits) {
            if (k >= 0) hits->push_back(hitAt(offset, start, length, k));
        } else {
            logKey(k);
        }
    }
};

// Fetches what the lookup of the pair at c[at], c[at + 1] reads: its filter word and bucket.
inline void fetchPair(const TrieTables& t, const uint16_t* c, size_t at) {
    const uint32_t hash = hashBigram(pairOf(c[at], c[at + 1]));
    __builtin_prefetch(&t.bigramFilter[(hash >> t.filterShift) / 64]);
    __builtin_prefetch(&t.bigrams[(hash >> t.bigramShift) / kBucket]);
}

// A pair looked up ahead of its start.
struct Ahead {
    Pair pair;
    bool found = false;
};

// The keys of a lone lead byte below a first character that the second one begins: they end
// inside a character, their length is 0.
template <typename Met>
inline void halfBelowRoot(const TrieTables& t, const uint16_t* c, size_t start, Met& met) {
    const uint32_t rootInfo = t.nodes[0].info;
    const TrieNode& node =
        t.nodes[child(t, t.nodes[0].firstChild, rootInfo & ~kHalfFlag, c[start])];
    if (!isHalf(node.info, c[start + 1])) return;
    const uint32_t half = child(t, node.firstChild, node.info & ~kHalfFlag, c[start + 1] & 0xFF00);
    if (half != kNone) met(t.nodes[half].key, start, 0);
}

// Walks the starts [from, to) of n decoded characters; returns how many went two deep. kDeep:
// the pairs kNear ahead are looked up in full and their nodes fetched. kHits: appends the hits
// instead of logging them, naming their keys (a hit ending inside a character has length 0).
template <bool kDeep, bool kHits>
size_t walkStarts(const TrieTables& tables, const uint16_t* c, size_t n, size_t from, size_t to,
                  HitLog& log, LargeVector<Hit>* hits, uint32_t offset) {
    // The tables' figures, and the root's, in copies of their own: read from the index, each
    // would be read again after every key logged, which might have written over it.
    const TrieTables t = tables;
    const uint32_t rootInfo = t.nodes[0].info;
    StartHits<kHits> met{log, hits, offset};
    constexpr size_t kAhead = 16, kNear = 8;
    Ahead ahead[kNear] = {};
    size_t reached = 0;
    for (size_t start = from; start < to; ++start) {
        if (start + kAhead + 1 < n) fetchPair(t, c, start + kAhead);
        Ahead second;
        if constexpr (kDeep) {
            if (start >= from + kNear) second = ahead[start % kNear];
            if (start + kNear + 1 < n) {
                Ahead& a = ahead[start % kNear];
                a.found = secondLevel(t, pairOf(c[start + kNear], c[start + kNear + 1]), a.pair);
                if (a.found) __builtin_prefetch(&t.nodes[a.pair.firstChild]);
            }
        }
        if (!kHits && log.logged >= kLogged) log.count();
        if (isHalf(rootInfo, c[start])) met(rootKey(t.root[c[start] & 0xFF00]), start, 0);
        const uint32_t first = t.root[c[start]];
        met(rootKey(first), start, 1);
        if ((first & kRootHasChildren) == 0 || start + 1 == n) continue;
        if (t.halfBelowRoot) [[unlikely]]
            halfBelowRoot(t, c, start, met);
        if (!kDeep || start < from + kNear)
            second.found = secondLevel(t, pairOf(c[start], c[start + 1]), second.pair);
        if (!second.found) continue;
        ++reached;
        met(second.pair.key, start, 2);
        walkBelow(t, c, n, start, start + 2, second.pair.firstChild, second.pair.info,
                  [&](int32_t k, size_t length) { met(k, start, length); });
    }
    return reached;
}

// Returns where it stopped: end, unless the list grew to tally.most.
size_t countPieceInto(const TrieTables& t, std::string_view article, size_t begin, size_t end,
                      const Tally& tally, size_t window) {
    if (t.keyCount == 0) return end;
    window = std::max<size_t>(window, 1);
    thread_local std::vector<uint16_t> codes;
    codes.resize(window + t.longestKey + 1);
    for (size_t windowStart = begin; windowStart < end;) {
        size_t nextWindow;
        const size_t n = decodeWindow(article, windowStart, window, codes, nextWindow);
        // The starts of the window end where the piece does.
        const size_t starts =
            nextWindow > end ? characterCount(article, windowStart, end) : std::min(n, window);
        countWindow(t, codes.data(), n, starts, tally);
        windowStart = nextWindow;
        if (tally.touched.size() >= tally.most && windowStart < end) return windowStart;
    }
    return end;
}

}  // namespace

void countWindow(const TrieTables& t, const uint16_t* c, size_t n, size_t starts,
                 const Tally& tally, LargeVector<Hit>* hits, uint32_t offset) {
    thread_local std::vector<uint32_t> log;
    log.resize(kLogged + 2 * (EntryTrie::kLongestWalk + 1));  // room for one more start's keys
    HitLog logged{log.data(), 0, tally};
    // The starts that have two characters after them go in batches, unless keys end in a lone
    // lead byte so near the root, or, keeping hits, keys are one character long.
    size_t from = 0;
    if ((!hits || !t.rootKeys) && (t.nodes[0].info & kHalfFlag) == 0 && !t.halfBelowRoot) {
        from = std::min(starts, n >= 2 ? n - 2 : 0);
        if (hits) {
            walkBatches<false, true>(t, c, n, 0, from, logged, hits, offset);
        } else if (t.rootKeys) {
            walkBatches<true, false>(t, c, n, 0, from, logged, nullptr, 0);
        } else {
            walkBatches<false, false>(t, c, n, 0, from, logged, nullptr, 0);
        }
    }
    // Fetching the records two characters deep ahead of the walks pays where many starts reach
    // them, as in a text dense with entries (about 45% of its starts), and costs more than it
    // saves in ordinary prose (about 35%): each stretch goes the way the one before it should
    // have gone.
    bool deep = false;
    while (from < starts) {
        const size_t to = std::min(starts, from + kStretch);
        size_t reached;
        if (hits) {
            reached = deep ? walkStarts<true, true>(t, c, n, from, to, logged, hits, offset)
                           : walkStarts<false, true>(t, c, n, from, to, logged, hits, offset);
        } else {
            reached = deep ? walkStarts<true, false>(t, c, n, from, to, logged, nullptr, 0)
                           : walkStarts<false, false>(t, c, n, from, to, logged, nullptr, 0);
        }
        deep = reached * 5 > (to - from) * 2;
        from = to;
    }
    logged.count();
}

}  // namespace trie_internal

void decodeCharacters(std::string_view article, LargeVector<uint16_t>& codes) {
    codes.resize(article.size());
    size_t ignored;
    codes.resize(trie_internal::decodeWindow(article, 0, article.size(), codes, ignored));
}

void EntryTrie::count(std::string_view article, std::span<uint32_t> counts,
                      std::vector<uint32_t>& touched, size_t window) const {
    countLongKeys(article, counts, touched);
    countPiece(article, 0, article.size(), counts, touched, window);
}

void EntryTrie::countLongKeys(std::string_view article, std::span<uint32_t> counts,
                              std::vector<uint32_t>& touched) const {
    if (longKeys_) longKeys_->count(article, counts, touched);
}

void EntryTrie::countPiece(std::string_view article, size_t begin, size_t end,
                           std::span<uint32_t> counts, std::vector<uint32_t>& touched,
                           size_t window) const {
    trie_internal::countPieceInto(t_, article, begin, end, {counts, {}, touched}, window);
}

void EntryTrie::countPiece(std::string_view article, size_t begin, size_t end,
                           std::span<uint16_t> counts, std::vector<uint32_t>& touched,
                           std::vector<uint32_t>& overflow, size_t window) const {
    trie_internal::countPieceInto(t_, article, begin, end, {{}, counts, touched, &overflow},
                                  window);
}

size_t EntryTrie::listPiece(std::string_view article, size_t begin, size_t end,
                            std::vector<uint32_t>& keys, size_t most, size_t window) const {
    // Smaller windows bound how far the list passes `most`: by at most 65 keys per character.
    return trie_internal::countPieceInto(t_, article, begin, end,
                                         {{}, {}, keys, nullptr, true, most},
                                         std::min(window, kListedWindow));
}

}  // namespace lumrask
