#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/large_buffer.h"

// The tables of a lexicon's index, as plain arrays and figures, so that an index built once can
// be written out whole (src/lexicon/lexicon_image.*) and used in place again.
//
// A trie over characters: the root is node 0, siblings stand side by side, sorted by
// character. What a walk reads of a node sits together in one record, its label too, so that
// the search of the siblings for a character brings in the record of the one it finds. Two
// lookups are not made in the nodes at all, as they are the most frequent: the first character
// reads `root`, a slot per character code, and the second `bigrams`, the nodes two characters
// deep hashed by both characters (a first character has up to thousands of children, too many
// to search at every position of an article). A pair's probe starts at a bucket of four slots,
// one cache line, that settles most lookups; field by field, so that the pairs are compared at
// once. Most pairs of characters in an article begin no word: a bit per hash value
// (bigramFilter) turns them away before they probe. Most pairs that are there end their walks:
// a slot's label bits turn away most third characters without reading the children.
//
// A list whose entries are sorted, distinct and not empty (the system lexicon) has one key per
// entry, in entry order, and needs no key tables (identity). Otherwise entryOrder holds the
// non-empty entry indices, by key, then list order; key k holds entryOrder[keyFirst[k] ..
// keyFirst[k + 1]), and keyOfEntry maps an entry to its key.
namespace lumrask {

struct TrieNode {
    uint32_t firstChild;
    int32_t key;     // key ending at the node, or -1
    uint32_t info;   // number of children, | a flag when one is a lone lead byte
    uint16_t label;  // the character leading to the node from its parent
};

// The slots of four nodes two characters deep, each with the fields the walk reads of its
// record, so that the probe that finds it brings them in.
struct alignas(64) BigramBucket {
    static constexpr uint32_t kSlots = 4;
    // The pair's codes, first << 16 | second, xor 0x00010001: no code is 0x0001, so no pair is
    // 0, which marks an empty slot.
    uint32_t bigram[kSlots];
    uint32_t firstChild[kSlots];
    int32_t key[kSlots];
    uint16_t info[kSlots];  // number of children (fewer than 2^15 codes exist), | a flag as above
    // A bit per hashed label of a child; all bits when a child is a lone lead byte.
    uint16_t labels[kSlots];
};

struct TrieTables {
    std::span<const TrieNode> nodes;
    // The first step's read of the root's child for each character: its key + 1 (0 for none),
    // | a flag when it has children.
    std::span<const uint32_t> root;
    std::span<const BigramBucket> bigrams;
    std::span<const uint64_t> bigramFilter;
    std::span<const uint32_t> entryOrder;
    std::span<const uint32_t> keyFirst;
    std::span<const int32_t> keyOfEntry;
    uint32_t bigramShift = 32;
    uint32_t filterShift = 32;
    uint32_t longestKey = 0;  // of the walked keys, in characters
    uint32_t keyCount = 0;
    bool identity = true;
    bool halfBelowRoot = false;  // whether a child of a first character is a lone lead byte
    bool rootKeys = true;        // whether a key is one character long
};

// The tables of an index built in this process, which its TrieTables view.
struct OwnTrieTables {
    LargeVector<TrieNode> nodes;
    std::vector<uint32_t> root;
    LargeVector<BigramBucket> bigrams;
    LargeVector<uint64_t> bigramFilter;
    LargeVector<uint32_t> entryOrder;
    LargeVector<uint32_t> keyFirst;
    LargeVector<int32_t> keyOfEntry;
};

}  // namespace lumrask
