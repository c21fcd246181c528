#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/entry_trie.h"
#include "lexicon/text_to_entries.h"

namespace lumrask {

// An ordered list of GBK byte strings, the entries, in the order read. Duplicates and empty
// entries stay; loading always replaces the content. Each load also builds the list's index
// for the matcher.
class LexiconList {
  public:
    LexiconList();
    LexiconList(LexiconList&&) = default;
    LexiconList& operator=(LexiconList&&) = default;
    LexiconList(const LexiconList&) = delete;  // a lexicon is big: copies are never wanted
    LexiconList& operator=(const LexiconList&) = delete;

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    std::string_view entry(int32_t i) const {
        const EntrySpan& e = entries_[static_cast<size_t>(i)];
        return {text_.data() + e.offset, e.length};
    }
    const EntryTrie& trie() const { return *trie_; }

    void clear();
    // Replaces the content by the entries of a byte text (the line rule of splitEntries).
    void loadFromText(LexiconText text);
    void loadFromText(std::string_view text);
    // The same from a file read whole; "Cannot open file PATH" leaves the list untouched.
    void loadFromFile(const std::string& path);
    // Replaces the content by the given entries, each taken as it stands. None may hold a CR,
    // an LF or a zero byte.
    void assign(const std::vector<std::string>& entries);

  private:
    void reindex();

    LexiconText text_;  // every entry's bytes; entries_ point into it
    LargeVector<EntrySpan> entries_;
    std::shared_ptr<const EntryTrie> trie_;  // every empty list shares one
};

}  // namespace lumrask
