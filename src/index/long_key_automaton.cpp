// The long-key automaton: the keys too long for the trie walk, counted in one pass whatever
// their length.
//
// Walking the trie from every character start costs the length of the longest match at each
// start, which for a key of thousands of characters repeated through an article is quadratic.
// An Aho-Corasick automaton reads each byte once, whatever the keys' lengths, and its counts
// come from the number of times each state is reached, summed up the failure tree afterwards,
// so the time does not grow with the number of nested or overlapping hits either.
//
// The automaton reads symbols, not bytes, so that a hit can only start where a character
// starts: a double-byte character is a lead symbol and a trail symbol, any other byte one
// symbol of its own. A key ending in a lone lead byte ends on a lead symbol, and so matches the
// first byte of a character, as the trie does.

#include "index/internal/long_key_automaton.h"

#include <algorithm>
#include <limits>

#include "text/gbk_rules.h"

namespace lumrask {

namespace {

constexpr uint16_t kLeadSymbol = 0x100;   // + the lead byte
constexpr uint16_t kTrailSymbol = 0x200;  // + the trail byte
constexpr size_t kSymbols = 0x300;

// The symbols of a byte text read from a character start. A text and a key that agree byte for
// byte from a character start agree symbol for symbol, except where the key ends in the middle
// of a character: there the key's last symbol is the character's lead symbol.
template <typename Sink>
inline void forEachSymbol(std::string_view text, Sink&& sink) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!gbk::isLeadByte(s[i])) {
            sink(static_cast<uint16_t>(s[i]));
            continue;
        }
        sink(static_cast<uint16_t>(kLeadSymbol + s[i]));
        if (i + 1 < text.size()) sink(static_cast<uint16_t>(kTrailSymbol + s[++i]));
    }
}

// The keys as symbol strings, sorted, so that every state's keys stand together.
struct Sequences {
    struct Sequence {
        size_t offset, length;
        uint32_t key;
    };
    std::vector<uint16_t> symbols;
    std::vector<Sequence> list;

    explicit Sequences(std::span<const LongKeyAutomaton::Key> keys) {
        list.reserve(keys.size());
        for (const LongKeyAutomaton::Key& k : keys) {
            const size_t offset = symbols.size();
            forEachSymbol(k.bytes, [&](uint16_t s) { symbols.push_back(s); });
            list.push_back({offset, symbols.size() - offset, k.key});
        }
        std::sort(list.begin(), list.end(), [&](const Sequence& a, const Sequence& b) {
            const auto x = of(a), y = of(b);
            return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
        });
    }
    std::span<const uint16_t> of(const Sequence& s) const {
        return std::span<const uint16_t>(symbols.data() + s.offset, s.length);
    }
};

}  // namespace

LongKeyAutomaton::LongKeyAutomaton(std::span<const Key> keys) {
    const Sequences sequences(keys);
    const auto& list = sequences.list;
    // Breadth first: each state covers the sequences that begin with its path and makes all its
    // children at once, so that siblings stand side by side and the queue is the state order.
    struct Pending {
        uint32_t state;
        size_t lo, hi, depth;
    };
    std::vector<Pending> queue;
    states_.push_back({0, 0, kRoot, -1});
    labels_.push_back(0);
    queue.push_back({kRoot, 0, list.size(), 0});
    for (size_t q = 0; q < queue.size(); ++q) {
        auto [state, lo, hi, depth] = queue[q];
        if (lo < hi && list[lo].length == depth)
            states_[state].key = static_cast<int32_t>(list[lo++].key);
        states_[state].firstChild = static_cast<uint32_t>(states_.size());
        for (size_t i = lo; i < hi;) {
            const uint16_t symbol = sequences.symbols[list[i].offset + depth];
            size_t j = i + 1;
            while (j < hi && sequences.symbols[list[j].offset + depth] == symbol) ++j;
            queue.push_back({static_cast<uint32_t>(states_.size()), i, j, depth + 1});
            states_.push_back({0, 0, kRoot, -1});
            labels_.push_back(symbol);
            i = j;
        }
        states_[state].childCount =
            static_cast<uint32_t>(states_.size()) - states_[state].firstChild;
    }
    linkFailures();
}

void LongKeyAutomaton::linkFailures() {
    rootChild_.assign(kSymbols, kRoot);
    for (uint32_t c = states_[kRoot].firstChild;
         c < states_[kRoot].firstChild + states_[kRoot].childCount; ++c) {
        rootChild_[labels_[c]] = c;
    }
    // Breadth first order is state order: a state's failure link is known before its children's.
    for (uint32_t s = 0; s < states_.size(); ++s) {
        for (uint32_t c = states_[s].firstChild; c < states_[s].firstChild + states_[s].childCount;
             ++c) {
            states_[c].fail = s == kRoot ? kRoot : next(states_[s].fail, labels_[c]);
        }
    }
}

inline uint32_t LongKeyAutomaton::child(uint32_t state, uint16_t symbol) const {
    if (state == kRoot) return rootChild_[symbol];
    const State& s = states_[state];
    const uint16_t* first = labels_.data() + s.firstChild;
    const uint16_t* at = std::lower_bound(first, first + s.childCount, symbol);
    return at != first + s.childCount && *at == symbol
               ? s.firstChild + static_cast<uint32_t>(at - first)
               : kRoot;
}

inline uint32_t LongKeyAutomaton::next(uint32_t state, uint16_t symbol) const {
    for (;;) {
        const uint32_t c = child(state, symbol);
        if (c != kRoot || state == kRoot) return c;
        state = states_[state].fail;
    }
}

void LongKeyAutomaton::count(std::string_view article, std::span<uint32_t> counts,
                             std::vector<uint32_t>& touched) const {
    // How often each state is reached; a key occurs as often as the states whose failure chain
    // passes through its own state are reached.
    std::vector<uint64_t> reached(states_.size(), 0);
    uint32_t state = kRoot;
    forEachSymbol(article, [&](uint16_t symbol) {
        state = next(state, symbol);
        ++reached[state];
    });
    for (size_t s = states_.size(); s-- > 1;) reached[states_[s].fail] += reached[s];
    for (size_t s = 1; s < states_.size(); ++s) {
        const int32_t key = states_[s].key;
        if (key < 0 || reached[s] == 0) continue;
        uint32_t& slot = counts[static_cast<uint32_t>(key)];
        if (slot == 0) touched.push_back(static_cast<uint32_t>(key));
        slot = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t{slot} + reached[s], std::numeric_limits<uint32_t>::max()));
    }
}

}  // namespace lumrask
