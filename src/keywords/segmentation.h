#pragma once

// Inside src/keywords only: the most probable path over the lexicons' words of an article (see
// recommendKeywords), and what it finds of each key.

#include <cstdint>
#include <functional>
#include <span>

#include "index/entry_trie.h"
#include "keywords/latin_terms.h"
#include "keywords/word_statistics.h"

namespace lumrask::keywords_detail {

// What the segmentation keeps per key found, together: the hits of tens of thousands of keys
// reach all over the table. The keys of both lexicons are in one table, the system's first.
struct KeyState {
    float logProbability = 0;  // of the key as a word (see WordStatistics)
    float idf = 0;             // of a system entry, 0 for unknown
    uint32_t standalone = 0;
    uint32_t count = 0;  // occurrences
    // Not bytes: stores of bytes may alias anything, and would have the segmentation read its
    // tables' addresses again after each.
    uint16_t latin = 0;  // its text is ASCII and letters and digits of isWideLatin
    uint16_t alone = 0;  // as a lone word: 0 not yet seen, 1 it loses, 2 it wins
};

// The best path through the graph of the article's characters (codes), its lexicon hits (by
// start, shorter first) and its ASCII runs: adds to each key's standalone count the times it
// is a word on the path, and marks the keys whose text is Latin. In pieces at once (see
// runInParts) when inParts and the graph is large enough to be cut. The parts `beside` of
// besideParts run in the same round, unless there are none: after the pieces, on the cores
// whose pieces end first.
void segmentInParts(std::span<const uint16_t> codes, const WordStatistics& statistics,
                    std::span<const EntryTrie::Hit> hits, std::span<KeyState> keys,
                    std::span<const AsciiRun> runs, bool inParts, size_t besideParts,
                    const std::function<void(size_t)>& beside);

}  // namespace lumrask::keywords_detail
