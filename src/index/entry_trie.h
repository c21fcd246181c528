#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "index/entry_span.h"
#include "index/long_key_automaton.h"
#include "platform/large_buffer.h"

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
    // Lists of this many entries or more are indexed in a part per core (see runInParts); the
    // index is the same.
    static constexpr size_t kSplitFrom = size_t{1} << 15;

    EntryTrie();
    EntryTrie(std::string_view text, std::span<const EntrySpan> entries,
              size_t splitFrom = kSplitFrom);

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

    // What a walk reads of a node, together in one record. The label is there too: the scan
    // of the siblings for a character then brings in the record of the one it finds.
    struct Node {
        uint32_t firstChild;
        int32_t key;     // key ending at the node, or -1
        uint32_t info;   // number of children, | kHalfFlag when one is a lone lead byte
        uint16_t label;  // the character leading to the node from its parent
    };
    // The slots of kBucket nodes two characters deep, each with the fields the walk reads of
    // its record, so that the probe that finds it brings them in; field by field, so that the
    // pairs of characters are compared at once.
    static constexpr uint32_t kBucket = 4;
    struct alignas(64) BigramBucket {
        // The pair's codes, first << 16 | second, xor 0x00010001: no code is 0x0001, so no
        // pair is 0, which marks an empty slot.
        uint32_t bigram[kBucket];
        uint32_t firstChild[kBucket];
        int32_t key[kBucket];
        uint16_t info[kBucket];  // number of children (fewer than 2^15 codes exist), | kSlotHalf
        // A bit per labelBit() of a child's label; all bits when a child is a lone lead byte.
        uint16_t labels[kBucket];
    };
    // Everything the walk and the key tables read, as plain arrays and figures, so that an
    // index built once can be written out whole and used in place again.
    //
    // The root is node 0; siblings stand side by side, sorted by character. root: what the
    // first step reads of the root's child for each character, so that it reads no node: its key
    // + 1 (0 for none), | kRootHasChildren when it has children. halfBelowRoot: whether a child
    // of one is a lone lead byte (kHalfFlag), which the first step then reads the node for.
    // bigrams: the nodes two characters deep, hashed by both characters: first characters have up
    // to thousands of children, too many to search at every position of an article. A pair's
    // probe starts at a bucket of kBucket slots, one cache line, so that the line settles most
    // lookups. Most pairs of characters in an article begin no word; a bit per hash value
    // (bigramFilter) turns those away at once. Most pairs that are there end their walks: the
    // labels of a slot turn away most third characters without reading the children.
    //
    // A list whose entries are sorted, distinct and not empty (the system lexicon) has one key
    // per entry, in entry order, and needs no key tables (identity). Otherwise entryOrder holds
    // the non-empty entry indices, by key, then list order; key k holds
    // entryOrder[keyFirst[k] .. keyFirst[k + 1]), and keyOfEntry maps an entry to its key.
    struct Tables {
        std::span<const Node> nodes;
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
        bool halfBelowRoot = false;
        bool rootKeys = true;  // whether a key is one character long
    };
    // An index over tables held elsewhere, which must outlive it: nothing is copied. They are
    // those of an index without keys longer than kLongestWalk.
    explicit EntryTrie(const Tables& tables) : t_(tables) {}
    // This index's tables, valid while it lives.
    const Tables& tables() const { return t_; }
    bool hasLongKeys() const { return longKeys_ != nullptr; }

  private:
    static constexpr uint32_t kNone = 0;  // the root is never anybody's child
    static constexpr uint32_t kHalfFlag = 0x80000000u;
    // Whether a node with this info, of a child that is a lone lead byte, is to look that child
    // up for the character of this code: an entry ending in a lone lead byte matches the first
    // byte of a double-byte character. (A trail byte of zero makes the character's code that of
    // the lone byte itself, so the ordinary step finds it.)
    static bool isHalf(uint32_t info, uint32_t code) {
        return (info & kHalfFlag) && code >= 0x8100 && (code & 0xFF) != 0;
    }
    static constexpr uint16_t kSlotHalf = 0x8000;
    static uint32_t labelBit(uint32_t code) { return code * 0x9E3779B1u >> 28; }
    // A slot's info as a node's.
    static uint32_t infoOf(uint16_t info) {
        return (info & ~kSlotHalf) | ((info & kSlotHalf) != 0 ? kHalfFlag : 0);
    }
    // What the walk reads of a node two characters deep, as of a node.
    struct Pair {
        uint32_t firstChild = 0;
        int32_t key = -1;
        uint32_t info = 0;
    };
    // Keys are fewer than 2^31 (as entries are), so their number + 1 leaves a bit of root's.
    static constexpr uint32_t kRootHasChildren = 0x80000000u;
    static int32_t rootKey(uint32_t root) {
        return static_cast<int32_t>(root & ~kRootHasChildren) - 1;
    }

    // Where orderKeys() split the keys, a part of them after another: part p holds the keys
    // from firstKey[p] and their bytes from firstByte[p], both ending where part p + 1 starts.
    struct KeyParts {
        std::vector<uint32_t> firstKey;
        std::vector<size_t> firstByte;
    };
    // Sorts in scratch, which it leaves as it stands; nothing is split when the entries are
    // their own keys.
    KeyParts orderKeys(std::string_view text, std::span<const EntrySpan> entries, size_t parts,
                       LargeVector<char>& scratch);
    void build(std::string_view text, std::span<const EntrySpan> entries, size_t splitFrom);
    // What the walks count into: a slot per key, of 32 bits, or of 16 with an overflow list
    // when narrow is not empty (see countPiece); each key whose count leaves zero is appended
    // to touched. Or, listed, nothing is counted and every key met is appended to touched.
    struct Tally {
        std::span<uint32_t> counts;
        std::span<uint16_t> narrow;
        std::vector<uint32_t>& touched;
        std::vector<uint32_t>* overflow = nullptr;
        bool listed = false;
        size_t most = SIZE_MAX;  // listed: stop after the window that makes touched this long
    };
    // Returns where it stopped: end, unless the list grew to tally.most.
    size_t countPieceInto(std::string_view article, size_t begin, size_t end, const Tally& tally,
                          size_t window) const;
    // Counts the walks from the first `starts` of n decoded characters; with hits, appends
    // each hit too, `offset` characters on from the window's first, and counts nothing.
    void countWindow(const uint16_t* codes, size_t n, size_t starts, const Tally& tally,
                     LargeVector<Hit>* hits = nullptr, uint32_t offset = 0) const;
    // Keys met by the walks, not counted yet.
    struct HitLog {
        uint32_t* keys;  // room for kLogged and one start's more
        size_t logged;
        const Tally& tally;
        void count();
    };
    static constexpr size_t kLogged = 4096;
    // Starts walked between two choices of whether to fetch ahead deep.
    static constexpr size_t kStretch = 1024;
    // Walks the starts [from, to) of n decoded characters; returns how many went two deep.
    // kHits: appends the hits instead of logging them, naming their keys (a hit ending inside a
    // character has length 0).
    template <bool kDeep, bool kHits>
    size_t walkStarts(const uint16_t* codes, size_t n, size_t from, size_t to, HitLog& log,
                      LargeVector<Hit>* hits, uint32_t offset) const;
    // Logs the keys at the starts [from, to) of n decoded characters, where to + 2 <= n, for an
    // index where no key's first or second character is a lone lead byte. kRootKeys: whether
    // any key is one character long (none of the system lexicon's is). kHits: appends the hits,
    // by start and shorter first, instead of logging their keys (for an index without keys of
    // one character).
    template <bool kRootKeys, bool kHits = false>
    void walkBatches(const uint16_t* codes, size_t n, size_t from, size_t to, HitLog& log,
                     LargeVector<Hit>* hits = nullptr, uint32_t offset = 0) const;
    // Walks on from a node start's walk reached with pos - start characters, whose fields are
    // firstChild and info: hit(key, length) for each key it meets after it, length 0 for one
    // that ends inside a character.
    template <typename OnHit>
    static void walkBelow(const Tables& t, const uint16_t* codes, size_t n, size_t start,
                          size_t pos, uint32_t firstChild, uint32_t info, OnHit&& hit);
    // walk() of an article in pieces at once (see runInParts), past its long keys.
    void walkInPieces(std::string_view article, std::span<uint32_t> counts,
                      std::vector<uint32_t>& touched, LargeVector<Hit>& hits,
                      LargeVector<uint16_t>& codes, size_t pieces) const;
    // Whether a node two characters deep stands for the pair, and if so, its fields.
    static bool secondLevel(const Tables& t, uint32_t bigram, Pair& pair);
    // The child for code among the count children from firstChild, or kNone.
    static uint32_t child(const Tables& t, uint32_t firstChild, uint32_t count, uint32_t code);
    void buildBigrams(size_t count, size_t parts);  // count: the nodes two deep
    uint32_t childCount(uint32_t node) const { return t_.nodes[node].info & ~kHalfFlag; }

    // The walk reads t_, which views either the tables below, built here, or tables held
    // elsewhere.
    Tables t_;
    LargeVector<Node> nodes_;
    std::vector<uint32_t> root_;
    LargeVector<BigramBucket> bigrams_;
    LargeVector<uint64_t> bigramFilter_;
    LargeVector<uint32_t> entryOrder_;
    LargeVector<uint32_t> keyFirst_;
    LargeVector<int32_t> keyOfEntry_;
    std::unique_ptr<const LongKeyAutomaton> longKeys_;
};

// The codes of the article's characters, as the walk decodes them: lead << 8 | trail for a
// double-byte character, byte << 8 for any other.
void decodeCharacters(std::string_view article, LargeVector<uint16_t>& codes);

}  // namespace lumrask
