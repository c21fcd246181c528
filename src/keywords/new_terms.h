#pragma once

// Inside src/keywords only: the terms an article makes of its own, that no lexicon holds
// (守护进程, 套接字, 色彩空间), found as new-word discovery finds them (see findNewTerms).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "index/entry_trie.h"
#include "keywords/segmentation.h"
#include "keywords/stop_words.h"

namespace lumrask::keywords_detail {

struct NewTerm {
    std::string text;    // GBK
    uint32_t count = 0;  // occurrences in the article
    float idf = 0;       // estimated: see findNewTerms
};

// The article's new terms, and their hits in the article (found: the term's place in terms),
// by start, shorter first.
struct NewTerms {
    std::vector<NewTerm> terms;
    std::vector<EntryTrie::Hit> hits;
};

// The tables findNewTerms counts in, kept by its caller from call to call.
struct NewTermsWorkspace {
    struct Slot {
        uint64_t key = 0;  // 0: empty
        uint32_t count = 0;
        uint32_t first = 0;     // where it is first seen
        int32_t accepted = -1;  // its place among the candidates, or -1
    };
    // The n-grams of 2 to kLongest characters, open addressing, in tables a part each.
    struct Table {
        std::vector<Slot> slots;
        size_t used = 0;
    };
    std::vector<Table> tables;
    std::vector<std::vector<Slot*>> candidates;  // per table
    std::vector<uint8_t> recurs;                 // per gram of a length
    struct Gram {
        uint32_t at;
        uint64_t h;  // its codes hashed
    };
    std::vector<Gram> levels[9];       // per length, the places of the grams that recur
    std::vector<uint32_t> characters;  // per code, in the sample
    std::vector<uint64_t> neighbours;  // candidate << 34 | side << 33 | neighbour
    std::vector<uint64_t> sorting;     // the neighbours, as they are sorted
    std::vector<uint32_t> hitsFrom;    // per 64 places of the sample, its first hit
};

// The strings of 2 to 8 Chinese characters of the article (codes as EntryTrie::walk gives
// them) that recur and hold together as words do, less those that are a lexicon's word
// (`hits`: the lexicons' hits, by start, with their keys' states in `keys`) or begin or end in
// a stop word. Each term's IDF is at least `leastIdf`, and at least that of any lexicon word
// inside it. Deterministic; the work is linear in the article, its counting bounded by a sample
// of the article when the article is long, and done in parts at once when inParts.
void findNewTerms(std::span<const uint16_t> codes, std::span<const EntryTrie::Hit> hits,
                  std::span<const KeyState> keys, const StopWords& stopWords, double leastIdf,
                  bool inParts, NewTerms& out, NewTermsWorkspace& ws);

}  // namespace lumrask::keywords_detail
