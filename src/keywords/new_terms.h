#pragma once

// Inside src/keywords only: the terms an article makes of its own, that no lexicon holds
// (守护进程, 套接字, 色彩空间), found as new-word discovery finds them (see findNewTerms).

#include <cstdint>
#include <span>
#include <string>
#include <utility>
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
    std::vector<uint16_t> sample;      // a long article's windows, one after another
    std::vector<uint32_t> characters;  // per code, how often it is counted
    std::vector<uint64_t> sorted[9];   // per length, its grams sorted by key
    std::vector<uint32_t> places[2];   // the places of a length's grams, in order, and the next's
    std::vector<uint32_t> numbers[2];  // per place, the number of the gram there, for the next
    std::vector<uint32_t> counts[9];   // per length and place, the count of the gram there
    std::vector<uint64_t> sorting;     // the grams as they are sorted
    // A side's neighbours of a gram counted by code: the counts of the codes marked with the
    // current mark, and those codes.
    std::vector<uint32_t> markOf = std::vector<uint32_t>(size_t{1} << 16, 0);
    std::vector<uint32_t> countOf = std::vector<uint32_t>(size_t{1} << 16, 0);
    uint32_t mark = 0;
    std::vector<uint16_t> seen;
    std::vector<uint32_t> hitsFrom;  // per 64 places of the article, its first hit
    std::vector<std::pair<uint64_t, uint32_t>> terms;  // the terms' keys, open addressing
};

// The strings of 2 to 8 Chinese characters of the article (codes as EntryTrie::walk gives
// them) that recur and hold together as words do, less those that are a lexicon's word
// (`hits`: the lexicons' hits, by start, with their keys' states in `keys`) or begin or end in
// a stop word. Each term's IDF is at least `leastIdf`, and at least that of any lexicon word
// inside it. Deterministic; the work is linear in the article, its counting bounded by a sample
// of the article when the article is long; the terms' hits in a long article are found in parts
// at once when inParts.
void findNewTerms(std::span<const uint16_t> codes, std::span<const EntryTrie::Hit> hits,
                  std::span<const KeyState> keys, const StopWords& stopWords, double leastIdf,
                  bool inParts, NewTerms& out, NewTermsWorkspace& ws);

}  // namespace lumrask::keywords_detail
