/*
 * Keeps lexicon entries as offset and length pairs over one block of bytes, beside the index built
 * from them. A load empties the list, fills its own text and entries and ends in reindex, which
 * binds the views and builds the index; view borrows all three instead. Readers see only the
 * views, so these must be bound again whenever the storage behind them changes.
 */
#include "lexicon/lexicon_list.h"

#include <limits>

#include "base/error.h"
#include "platform/file_system.h"

namespace lumrask {

namespace {

// An index costs its root table even with no keys; empty lists are made and cleared often.
const std::shared_ptr<const EntryTrie>& emptyTrie() {
    static const auto empty = std::make_shared<const EntryTrie>();
    return empty;
}

}  // namespace

LexiconList::LexiconList() : trie_(emptyTrie()) {}

LexiconList LexiconList::unindexed() {
    LexiconList list;
    list.indexed_ = false;
    return list;
}

void LexiconList::clear() {
    text_.clear();
    ownText_.reset();
    entries_.clear();
    bindViews();
    trie_ = emptyTrie();
}

void LexiconList::bindViews() {
    textView_ = ownText_ ? std::span<const char>(*ownText_) : std::span<const char>(text_);
    entryView_ = entries_;
}

void LexiconList::view(std::span<const char> text, std::span<const EntrySpan> entries,
                       std::shared_ptr<const EntryTrie> trie) {
    // This binds the views to the list's own, now empty, storage, so the borrowed ones can only be
    // set after it.
    clear();
    textView_ = text;
    entryView_ = entries;
    trie_ = std::move(trie);
}

void LexiconList::loadFromText(LexiconText text) {
    clear();
    entries_ = splitEntries({text.data(), text.size()});
    text_ = std::move(text);
    reindex();
}

void LexiconList::loadFromOwnText(std::string text) {
    clear();
    entries_ = splitEntries(text);
    ownText_ = std::make_unique<const std::string>(std::move(text));
    reindex();
}

void LexiconList::loadFromText(std::string_view text) {
    loadFromText(LexiconText(text.begin(), text.end()));
}

void LexiconList::loadFromFile(const std::string& path) { loadFromOwnText(readWholeFile(path)); }

void LexiconList::assign(const std::vector<std::string>& entries) {
    clear();
    size_t total = 0;
    for (const std::string& e : entries) total += e.size();
    // Offsets are 32 bits wide, so the sum is checked before any is narrowed; the list is already
    // empty when this throws.
    if (total > std::numeric_limits<uint32_t>::max()) throwTooLarge("The lexicon text");
    text_.reserve(total);
    entries_.reserve(entries.size());
    for (const std::string& e : entries) {
        // The size before the append is the entry's offset: "ab" and "cde" become {0, 2} and {2,
        // 3}, with no separator between.
        entries_.push_back({static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(e.size())});
        text_.insert(text_.end(), e.begin(), e.end());
    }
    reindex();
}

void LexiconList::reindex() {
    bindViews();
    if (entries_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        // count() narrows the size to int32_t, so a longer list is emptied before the error
        // leaves.
        clear();
        throwTooLarge("The lexicon");
    }
    trie_ = entries_.empty() || !indexed_
                ? emptyTrie()
                : std::make_shared<const EntryTrie>(
                      std::string_view(textView_.data(), textView_.size()), entries_);
}

}  // namespace lumrask
