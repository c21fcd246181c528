#pragma once

#include <string_view>

#include "extract/result_table.h"
#include "lexicon/lexicon_list.h"

namespace lumrask {

// Counts every entry of the list in the article (GBK bytes) and appends a slot {entry, count}
// for each entry found, in list order, after the slots already in use. An occurrence starts
// where a character of the article starts; overlapping and nested occurrences all count.
// Duplicate entries give a slot each; empty entries are never reported.
// The window is how many characters are decoded at a time; it changes only the speed (tests
// make it small to put many seams in short articles).
void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window = EntryTrie::kWindow);

// The same into the process-wide result table.
void MatchKeyWords(const LexiconList& list, std::string_view article);

}  // namespace lumrask
