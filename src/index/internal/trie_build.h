#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "index/entry_span.h"
#include "index/internal/long_key_automaton.h"
#include "index/trie_tables.h"
#include "platform/large_buffer.h"

// Building the index (trie_build.cpp) from the keys in order (key_order.cpp).
namespace lumrask::trie_internal {

// Where orderKeys() split the keys, a part of them after another: part p holds the keys from
// firstKey[p] and their bytes from firstByte[p], both ending where part p + 1 starts.
struct KeyParts {
    std::vector<uint32_t> firstKey;
    std::vector<size_t> firstByte;
};

// Numbers the entries' keys in byte order into t's key tables, held in own (see TrieTables),
// in `parts` parts at once. Sorts in scratch, which it leaves as it stands; nothing is split
// when the entries are their own keys.
KeyParts orderKeys(std::string_view text, std::span<const EntrySpan> entries, size_t parts,
                   LargeVector<char>& scratch, TrieTables& t, OwnTrieTables& own);

// Builds the whole index of the entries into t, its tables held in own, in a part per core
// from splitFrom entries on; returns the automaton of the keys too long to walk, if any.
std::unique_ptr<const LongKeyAutomaton> buildIndex(std::string_view text,
                                                   std::span<const EntrySpan> entries,
                                                   size_t splitFrom, TrieTables& t,
                                                   OwnTrieTables& own);

}  // namespace lumrask::trie_internal
