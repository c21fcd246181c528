#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lumrask {

// Counts keys too long for the trie walk (only a user lexicon holds them), an Aho-Corasick
// automaton over the characters' bytes (see long_key_automaton.cpp).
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
    void linkFailures();
    uint32_t child(uint32_t state, uint16_t symbol) const;
    uint32_t next(uint32_t state, uint16_t symbol) const;

    std::vector<State> states_;        // in breadth-first order; siblings side by side, by symbol
    std::vector<uint16_t> labels_;     // per state, the symbol leading to it
    std::vector<uint32_t> rootChild_;  // the root's children by symbol
};

}  // namespace lumrask
