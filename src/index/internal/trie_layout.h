#pragma once

#include <cstdint>
#include <type_traits>

#include "index/trie_tables.h"

// How the index's tables are read (see trie_tables.h): the flags in a node's info and the
// root's slots, the hashes of the pairs of characters and of a slot's labels, and the two
// lookups the walks and the build share, a pair's slot and a child among its siblings.
namespace lumrask::trie_internal {

inline constexpr uint32_t kBucket = BigramBucket::kSlots;
inline constexpr uint32_t kNone = 0;  // the root is never anybody's child
inline constexpr uint32_t kHalfFlag = 0x80000000u;
// A slot's info keeps the flag in its top bit: fewer than 2^15 codes exist.
inline constexpr uint16_t kSlotHalf = 0x8000;
// Keys are fewer than 2^31 (as entries are), so their number + 1 leaves a bit of root's.
inline constexpr uint32_t kRootHasChildren = 0x80000000u;

// Whether a node with this info, of a child that is a lone lead byte, is to look that child up
// for the character of this code: an entry ending in a lone lead byte matches the first byte
// of a double-byte character. (A trail byte of zero makes the character's code that of the
// lone byte itself, so the ordinary step finds it.)
inline bool isHalf(uint32_t info, uint32_t code) {
    return (info & kHalfFlag) && code >= 0x8100 && (code & 0xFF) != 0;
}
inline uint32_t childCount(const TrieNode& node) { return node.info & ~kHalfFlag; }
inline uint32_t labelBit(uint32_t code) { return code * 0x9E3779B1u >> 28; }
// A slot's info as a node's.
inline uint32_t infoOf(uint16_t info) {
    return (info & ~kSlotHalf) | ((info & kSlotHalf) != 0 ? kHalfFlag : 0);
}
inline int32_t rootKey(uint32_t root) { return static_cast<int32_t>(root & ~kRootHasChildren) - 1; }

inline uint32_t hashBigram(uint32_t bigram) { return bigram * 0x9E3779B1u; }
// A pair of characters as a slot holds it: a pair of NUL bytes is then no empty slot.
inline uint32_t pairOf(uint32_t first, uint32_t second) {
    return (first << 16 | second) ^ 0x00010001u;
}

// a where c holds, else b, in arithmetic: the text decides c, and a branch on it would be
// mispredicted about as often as not.
template <typename T>
inline T choose(bool c, T a, T b) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(
            choose(c, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)));
    } else {
        const T all = static_cast<T>(0) - static_cast<T>(c);
        return (a & all) | (b & ~all);
    }
}

// What the walk reads of a node two characters deep, as of a node.
struct Pair {
    uint32_t firstChild = 0;
    int32_t key = -1;
    uint32_t info = 0;
};

// Whether a node two characters deep stands for the pair, and if so, its fields.
inline bool secondLevel(const TrieTables& t, uint32_t bigram, Pair& pair) {
    const uint32_t hash = hashBigram(bigram);
    const uint32_t bit = hash >> t.filterShift;
    if ((t.bigramFilter[bit / 64] >> (bit % 64) & 1) == 0) return false;
    const uint32_t mask = static_cast<uint32_t>(t.bigrams.size()) * kBucket - 1;
    for (uint32_t slot = hash >> t.bigramShift & ~(kBucket - 1);; slot = (slot + 1) & mask) {
        const BigramBucket& b = t.bigrams[slot / kBucket];
        const uint32_t lane = slot % kBucket;
        if (b.bigram[lane] == 0) return false;
        if (b.bigram[lane] == bigram) {
            pair = {b.firstChild[lane], b.key[lane], infoOf(b.info[lane])};
            return true;
        }
    }
}

// The child for code among the n children from first, or kNone. A search that takes no branch
// on the labels: which way each step goes is as unforeseeable as the text, and a branch would
// be mispredicted about every other step.
inline uint32_t child(const TrieTables& t, uint32_t first, uint32_t n, uint32_t code) {
    const TrieNode* at = t.nodes.data() + first;
    for (uint32_t left = n; left > 1;) {
        const uint32_t half = left / 2;
        at = choose(at[half - 1].label < code, at + half, at);
        left -= half;
    }
    return n != 0 && at->label == code ? static_cast<uint32_t>(at - t.nodes.data()) : kNone;
}

}  // namespace lumrask::trie_internal
