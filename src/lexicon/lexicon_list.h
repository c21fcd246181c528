#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index/entry_trie.h"
#include "lexicon/text_to_entries.h"

namespace lumrask {

// An ordered list of GBK byte strings, the entries, in the order read. Duplicates and empty
// entries stay; loading always replaces the content. Each load also builds the list's index
// for the matcher.
class LexiconList {
  public:
    LexiconList();
    // A list that only holds its entries: its loads build no index, and its trie() holds no
    // keys. For lists of words looked up by their text, never matched against an article.
    static LexiconList unindexed();
    LexiconList(LexiconList&&) = default;
    LexiconList& operator=(LexiconList&&) = default;
    LexiconList(const LexiconList&) = delete;  // a lexicon is big: copies are never wanted
    LexiconList& operator=(const LexiconList&) = delete;

    int32_t count() const { return static_cast<int32_t>(entryView_.size()); }
    std::string_view entry(int32_t i) const {
        const EntrySpan& e = entryView_[static_cast<size_t>(i)];
        return {textView_.data() + e.offset, e.length};
    }
    const EntryTrie& trie() const { return *trie_; }
    // The text the entries stand in, and where each stands.
    std::span<const char> text() const { return textView_; }
    std::span<const EntrySpan> entries() const { return entryView_; }

    void clear();
    // Replaces the content by the entries of a byte text (the line rule of splitEntries).
    void loadFromText(LexiconText text);
    void loadFromText(std::string_view text);
    // The same with a text read into a string, which the list keeps instead of a copy.
    void loadFromOwnText(std::string text);
    // The same from a file read whole; "Cannot open file PATH" leaves the list untouched.
    void loadFromFile(const std::string& path);
    // Replaces the content by the given entries, each taken as it stands. None may hold a CR,
    // an LF or a zero byte.
    void assign(const std::vector<std::string>& entries);
    // Replaces the content by entries and an index held elsewhere, used in place: they must
    // outlive the list (tables in the program's image do), and the index must be theirs.
    void view(std::span<const char> text, std::span<const EntrySpan> entries,
              std::shared_ptr<const EntryTrie> trie);

  private:
    void reindex();
    void bindViews();

    LexiconText text_;  // every entry's bytes; entries_ point into it
    // Or into this; held apart so that moving the list leaves the text where it is.
    std::unique_ptr<const std::string> ownText_;
    LargeVector<EntrySpan> entries_;
    // What the list reads: its own text and entries_, or a text and entries held elsewhere.
    std::span<const char> textView_;
    std::span<const EntrySpan> entryView_;
    std::shared_ptr<const EntryTrie> trie_;  // every empty list shares one
    bool indexed_ = true;
};

}  // namespace lumrask
