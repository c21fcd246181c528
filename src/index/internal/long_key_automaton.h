#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lumrask {

// Counts keys too long for the trie walk (only a user lexicon holds them). Walking the trie
// from every character start costs the length of the longest match at each start, which for a
// key of thousands of characters repeated through an article is quadratic. An Aho-Corasick
// automaton reads each byte once, whatever the keys' lengths, and its counts come from the
// number of times each state is reached, summed up the failure tree afterwards, so the time
// does not grow with the number of nested or overlapping hits either.
//
// The automaton reads symbols, not bytes, so that a hit can only start where a character
// starts: a double-byte character is a lead symbol and a trail symbol, any other byte one
// symbol of its own. A key ending in a lone lead byte ends on a lead symbol, and so matches the
// first byte of a character, as the trie does.
class LongKeyAutomaton {
  public:
    struct Key {
        std::string_view bytes;
        uint32_t key;  // the slot it counts into
    };
    explicit LongKeyAutomaton(std::span<const Key> keys);

    // Adds every key's number of occurrences in the article into counts, as EntryTrie::count.
    void count(std::string_view article, std::span<uint32_t> counts,
               std::vector<uint32_t>& touched) const;

  private:
    static constexpr uint32_t kRoot = 0;

    struct State {
        uint32_t firstChild;
        uint32_t childCount;
        uint32_t fail;
        int32_t key;  // -1: no key ends here
    };
    uint32_t child(uint32_t state, uint16_t symbol) const;
    uint32_t next(uint32_t state, uint16_t symbol) const;

    std::vector<State> states_;        // in breadth-first order; siblings side by side, by symbol
    std::vector<uint16_t> labels_;     // per state, the symbol leading to it
    std::vector<uint32_t> rootChild_;  // the root's children by symbol
};

}  // namespace lumrask
