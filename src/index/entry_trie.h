#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "index/entry_span.h"
#include "index/trie_tables.h"
#include "platform/large_buffer.h"

namespace lumrask {

class LongKeyAutomaton;

// Index of a lexicon's entries, built once when the lexicon is loaded, so that an article is
// matched in one pass over its characters instead of one pass per entry.
//
// A trie over characters, with the article's own notion of a character (src/text/gbk_rules.h).
// Equal entries share one key; keys are numbered in byte order. An entry that ends in a lone
// lead byte (only a user lexicon can hold one) still matches byte for byte: at a double-byte
// character of the article, such a key is tried against the character's first byte.
//
// How it works, a file each: building (key_order.cpp, trie_build.cpp), the tables
// (trie_tables.h), the walk (trie_walk.cpp, batched_walk.cpp), the walk in pieces
// (walk_in_pieces.cpp) and the keys too long to walk (long_key_automaton.cpp).
class EntryTrie {
  public:
    // Lists of this many entries or more are indexed in a part per core (see runInParts); the
    // index is the same.
    static constexpr size_t kSplitFrom = size_t{1} << 15;

    EntryTrie();
    EntryTrie(std::string_view text, std::span<const EntrySpan> entries,
              size_t splitFrom = kSplitFrom);
    ~EntryTrie();
    EntryTrie(EntryTrie&&) noexcept;
    EntryTrie& operator=(EntryTrie&&) noexcept;

    // Keys of more characters than this are counted by an automaton instead of the walk.
    static constexpr uint32_t kLongestWalk = 64;
    // How many character starts the walk decodes at a time.
    static constexpr size_t kWindow = size_t{1} << 16;

    // Adds, for every key, the number of character starts of the article at which the key's
    // bytes stand, into counts (one slot per key, zero where nothing was counted before); each
    // key whose count leaves zero is appended to touched. The window changes only the speed.
    void count(std::string_view article, std::span<uint32_t> counts, std::vector<uint32_t>& touched,
               size_t window = kWindow) const;

    // count() in parts, for matching pieces of one article apart: the keys longer than
    // kLongestWalk over the whole article, and the walked keys at the character starts of
    // [begin, end), which must be character starts (or the article's end); the walks read on
    // past end.
    void countLongKeys(std::string_view article, std::span<uint32_t> counts,
                       std::vector<uint32_t>& touched) const;
    void countPiece(std::string_view article, size_t begin, size_t end, std::span<uint32_t> counts,
                    std::vector<uint32_t>& touched, size_t window = kWindow) const;
    // The same into counts of 16 bits, half the memory, for the many pieces of an article
    // matched on all cores: a count that would pass 65,535 goes back to 1 instead, and its key
    // is appended to overflow (so a key's count is its slot + 65,535 for each time it is there).
    void countPiece(std::string_view article, size_t begin, size_t end, std::span<uint16_t> counts,
                    std::vector<uint32_t>& touched, std::vector<uint32_t>& overflow,
                    size_t window = kWindow) const;
    // The same as a list: the key of each occurrence is appended to keys, in no particular order,
    // until keys holds `most` or more. Returns where the listing stopped, a character start in
    // (begin, end], or end once the piece is listed; the list may pass `most` by the keys of the
    // last kListedWindow characters. For a piece whose counts of its own would cost more to clear
    // than its list takes.
    size_t listPiece(std::string_view article, size_t begin, size_t end,
                     std::vector<uint32_t>& keys, size_t most, size_t window = kWindow) const;
    static constexpr size_t kListedWindow = size_t{1} << 14;
    // Where the article splits into pieces of about as many bytes each, at character starts:
    // piece i is [bounds[i], bounds[i + 1]), the first at 0 and the last ending at its end.
    static std::vector<size_t> pieceBounds(std::string_view article, size_t pieces);

    // A key found by walk(): its bytes stand `start` characters past the article's first
    // character and span `length` characters; `found` is the key's place in touched, so that
    // what is kept per key found can sit in a small dense table.
    struct Hit {
        uint32_t start;
        uint32_t length;
        uint32_t found;
    };
    // Counts as count() does, into counts that must be all zero, and appends to hits every key
    // at every character start, by start, shorter first. The keys longer than kLongestWalk
    // characters come first in touched and have no hits (they are not walked), nor have hits
    // that end inside a double-byte character (of a key ending in a lone lead byte). codes
    // receives the codes of all the article's characters (none when there are no keys). Fails
    // with "The article is too large" past 2^32 characters. An article of more bytes than
    // besideFrom is walked in pieces at once, one per core (see runInParts); the window and the
    // pieces change only the speed.
    void walk(std::string_view article, std::span<uint32_t> counts, std::vector<uint32_t>& touched,
              LargeVector<Hit>& hits, LargeVector<uint16_t>& codes, size_t window = kWindow,
              size_t besideFrom = SIZE_MAX) const;

    uint32_t keyCount() const { return t_.keyCount; }
    // The entry indices that hold key k, in list order; the span may point at k itself.
    std::span<const uint32_t> entriesOfKey(const uint32_t& k) const {
        if (t_.identity) return {&k, 1};
        return t_.entryOrder.subspan(t_.keyFirst[k], t_.keyFirst[k + 1] - t_.keyFirst[k]);
    }
    // Fetches ahead what entriesOfKey(k) reads: its bounds, then, once they are in, its entries.
    void fetchKeyBounds(uint32_t k) const {
        if (!t_.identity) __builtin_prefetch(&t_.keyFirst[k]);
    }
    void fetchEntriesOfKey(uint32_t k) const {
        if (!t_.identity) __builtin_prefetch(&t_.entryOrder[t_.keyFirst[k]]);
    }
    // The key of entry e; entries that are empty have none (-1).
    int32_t keyOfEntry(uint32_t e) const {
        return t_.identity ? static_cast<int32_t>(e) : t_.keyOfEntry[e];
    }

    using Node = TrieNode;
    using BigramBucket = lumrask::BigramBucket;
    using Tables = TrieTables;
    static constexpr uint32_t kBucket = BigramBucket::kSlots;
    // An index over tables held elsewhere, which must outlive it: nothing is copied. They are
    // those of an index without keys longer than kLongestWalk.
    explicit EntryTrie(const Tables& tables);
    // This index's tables, valid while it lives.
    const Tables& tables() const { return t_; }
    bool hasLongKeys() const { return longKeys_ != nullptr; }

  private:
    // The walk reads t_, which views either own_, built here, or tables held elsewhere.
    Tables t_;
    OwnTrieTables own_;
    std::unique_ptr<const LongKeyAutomaton> longKeys_;
};

// The codes of the article's characters, as the walk decodes them: lead << 8 | trail for a
// double-byte character, byte << 8 for any other.
void decodeCharacters(std::string_view article, LargeVector<uint16_t>& codes);

}  // namespace lumrask
