#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lexicon/text_to_entries.h"

namespace lumrask {

// Index of a lexicon's entries, built once when the lexicon is loaded, so that an article is
// matched in one pass over its characters instead of one pass per entry.
//
// A trie over characters, with the article's own notion of a character: a byte 0x81-0xFE and
// the byte after it form one character, any other byte is one. Equal entries share one key;
// keys are numbered in byte order. An entry that ends in a lone lead byte (only a user lexicon
// can hold one) still matches byte for byte: at a double-byte character of the article, such a
// key is tried against the character's first byte.
class EntryTrie {
  public:
    EntryTrie();
    EntryTrie(std::string_view text, std::span<const EntrySpan> entries);

    // Adds, for every key, the number of character starts of the article at which the key's
    // bytes stand, into counts (one slot per key, zero where nothing was counted before); each
    // key whose count leaves zero is appended to touched.
    void count(std::string_view article, std::span<uint32_t> counts,
               std::vector<uint32_t>& touched) const;

    uint32_t keyCount() const { return static_cast<uint32_t>(keyFirst_.size() - 1); }
    // The entry indices that hold key k, in list order.
    std::span<const uint32_t> entriesOfKey(uint32_t k) const {
        return {entryOrder_.data() + keyFirst_[k], entryOrder_.data() + keyFirst_[k + 1]};
    }
    // The key of entry e; entries that are empty have none (-1).
    int32_t keyOfEntry(uint32_t e) const { return keyOfEntry_[e]; }

  private:
    static constexpr uint32_t kNone = 0;  // the root is never anybody's child
    static constexpr uint32_t kHalfFlag = 0x80000000u;

    uint32_t child(uint32_t node, uint32_t code) const;
    void build(std::string_view text, std::span<const EntrySpan> entries);

    // Per node, the root being node 0.
    std::vector<uint32_t> firstChild_;
    std::vector<uint32_t> childInfo_;  // number of children, kHalfFlag when one is a lone lead byte
    std::vector<int32_t> key_;         // key ending at this node, or -1
    std::vector<uint16_t> label_;      // character leading to this node from its parent
    std::vector<uint32_t> rootChild_;  // the root's children by character, for the first step

    std::vector<uint32_t> entryOrder_;  // non-empty entry indices, by key, then list order
    std::vector<uint32_t> keyFirst_;    // key k holds entryOrder_[keyFirst_[k] .. keyFirst_[k+1])
    std::vector<int32_t> keyOfEntry_;
};

}  // namespace lumrask
