#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "extract/result_table.h"
#include "lexicon/lexicon_list.h"

namespace lumrask {

// Articles of more bytes are matched in pieces at once, one per core (see runInParts): the kept
// threads take a part in about a microsecond, where starting a thread takes tens.
inline constexpr size_t kParallelFrom = size_t{64} << 10;
// Where the matching that keeps hits goes to pieces, and where the other goes to two halves when
// it is told to match in pieces from a larger size only.
inline constexpr size_t kBesideFrom = kParallelFrom;

// Counts every entry of the list in the article (GBK bytes) and appends a slot {entry, count}
// for each entry found, in list order, after the slots already in use. An occurrence starts
// where a character of the article starts; overlapping and nested occurrences all count.
// Duplicate entries give a slot each; empty entries are never reported.
// The window is how many characters are decoded at a time, an article of more bytes than
// parallelFrom is matched in pieces, one per core, and one of more than besideFrom in two; they
// change only the speed (tests make them small to put many seams in short articles).
void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window = EntryTrie::kWindow, size_t parallelFrom = kParallelFrom,
                   size_t besideFrom = kBesideFrom);

// MatchKeyWords with each list in turn, then RankKeyWordResults, in one: the slots are ranked
// as (entry, count) pairs and each is written once, in its rank, where ranking the table would
// move every keyword's text after it was written.
void MatchRankedKeyWords(std::span<const LexiconList* const> lists, std::string_view article,
                         ResultTable& table, size_t window = EntryTrie::kWindow,
                         size_t parallelFrom = kParallelFrom, size_t besideFrom = kBesideFrom);

// Every hit of one lexicon in an article, as MatchKeyWords found them: what the recommended view
// segments the article with.
struct LexiconHits {
    const LexiconList* list = nullptr;
    // Starts count characters from the article's first one; by start, then length; `found`
    // is the place of the hit's key in keys. Keys of more than EntryTrie::kLongestWalk
    // characters have none, and come first in keys (see EntryTrie::walk).
    LargeVector<EntryTrie::Hit> hits;
    std::vector<uint32_t> keys;    // the keys found, each once
    std::vector<uint32_t> counts;  // per found key, how often it occurs
    // The article's characters as the walk decoded them (see EntryTrie::walk); none when the
    // list has no entries.
    LargeVector<uint16_t> codes;
};

// The same, and keeps the hits (replacing what hits held); an article of more bytes than
// besideFrom is matched in pieces, one per core. Fails with "The article is too large" past 2^32
// characters.
void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   LexiconHits& hits, size_t window = EntryTrie::kWindow,
                   size_t besideFrom = kBesideFrom);

// The same, without a table: the hits, keys and counts alone, for a caller that shows no list of
// the extraction's (the recommended view ranks its own).
void MatchKeyWords(const LexiconList& list, std::string_view article, LexiconHits& hits,
                   size_t window = EntryTrie::kWindow, size_t besideFrom = kBesideFrom);

// The same into the process-wide result table.
void MatchKeyWords(const LexiconList& list, std::string_view article);

// Appends to the table the slots MatchKeyWords would for the hits' list: a slot for each entry
// of the keys found, in list order, with its count. Reporting apart from the matching lets the
// recommended view be worked out meanwhile; inPieces has the texts copied in pieces at once.
void ReportKeyWords(const LexiconHits& hits, ResultTable& table, bool inPieces = true);

// ReportKeyWords with each of the hits in turn (none where null), then RankKeyWordResults, in one
// as MatchRankedKeyWords does.
void ReportRankedKeyWords(std::span<const LexiconHits* const> hits, ResultTable& table,
                          bool inPieces = true);

}  // namespace lumrask
