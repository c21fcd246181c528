#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "index/entry_trie.h"
#include "index/internal/trie_layout.h"

// The walk of the trie from every character start (trie_walk.cpp, batched_walk.cpp), as the
// counts, the lists and the hits of the index's callers share it.
namespace lumrask::trie_internal {

using Hit = EntryTrie::Hit;

// What the walks count into: a slot per key, of 32 bits, or of 16 with an overflow list when
// narrow is not empty (see EntryTrie::countPiece); each key whose count leaves zero is appended
// to touched. Or, listed, nothing is counted and every key met is appended to touched.
struct Tally {
    std::span<uint32_t> counts;
    std::span<uint16_t> narrow;
    std::vector<uint32_t>& touched;
    std::vector<uint32_t>* overflow = nullptr;
    bool listed = false;
    size_t most = SIZE_MAX;  // listed: stop after the window that makes touched this long
};

// Keys met by the walks, not counted yet.
inline constexpr size_t kLogged = 4096;
struct HitLog {
    uint32_t* keys;  // room for kLogged and one start's more
    size_t logged;
    const Tally& tally;
    void count();
};

// The hit of key k at `start` characters past a window that starts `offset` characters into
// the article.
inline Hit hitAt(uint32_t offset, size_t start, size_t length, int32_t k) {
    return {offset + static_cast<uint32_t>(start), static_cast<uint32_t>(length),
            static_cast<uint32_t>(k)};
}

// Walks on from a node start's walk reached with pos - start characters, whose fields are
// firstChild and info: hit(key, length) for each key it meets after it, length 0 for one that
// ends inside a character.
template <typename OnHit>
inline void walkBelow(const TrieTables& t, const uint16_t* c, size_t n, size_t start, size_t pos,
                      uint32_t firstChild, uint32_t info, OnHit&& hit) {
    for (; pos < n; ++pos) {
        const uint32_t count = info & ~kHalfFlag;
        if (count == 0) break;
        if (isHalf(info, c[pos])) {
            const uint32_t half = child(t, firstChild, count, c[pos] & 0xFF00);
            if (half != kNone) hit(t.nodes[half].key, 0);
        }
        const uint32_t node = child(t, firstChild, count, c[pos]);
        if (node == kNone) break;
        const TrieNode& next = t.nodes[node];
        hit(next.key, pos + 1 - start);
        firstChild = next.firstChild, info = next.info;
    }
}

// Logs the keys at the starts [from, to) of n decoded characters c, where to + 2 <= n, for an
// index where no key's first or second character is a lone lead byte. kRootKeys: whether any
// key is one character long (none of the system lexicon's is). kHits: appends the hits, by
// start and shorter first, `offset` characters on, instead of logging their keys (for an index
// without keys of one character).
template <bool kRootKeys, bool kHits>
void walkBatches(const TrieTables& tables, const uint16_t* c, size_t n, size_t from, size_t to,
                 HitLog& log, LargeVector<Hit>* hits, uint32_t offset);

// Counts the walks from the first `starts` of n decoded characters c; with hits, appends each
// hit too, `offset` characters on from the window's first, and counts nothing.
void countWindow(const TrieTables& t, const uint16_t* c, size_t n, size_t starts,
                 const Tally& tally, LargeVector<Hit>* hits = nullptr, uint32_t offset = 0);

}  // namespace lumrask::trie_internal
