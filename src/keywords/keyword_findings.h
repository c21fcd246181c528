#pragma once

// Inside src/keywords only: what the recommended view finds of an extraction before it makes
// its rows: the keys found, their counts and log probabilities, the article's Latin terms and
// ASCII runs, and the segmentation's standalone counts.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/side_by_side.h"
#include "keywords/latin_spans.h"
#include "keywords/latin_terms.h"
#include "keywords/new_terms.h"
#include "keywords/recommended_keywords.h"
#include "keywords/segmentation.h"

namespace lumrask::keywords_detail {

// The tables analyse works in, kept by its caller from call to call: tables made anew for every
// article would be fresh memory, a page fault per 4 KiB.
struct AnalysisWorkspace {
    // Where a piece of the article's characters, scanned at once beside the others, puts what
    // it reads.
    struct alignas(kCacheLine) CharacterPiece {
        LatinTerms latin;
        std::vector<AsciiRun> runs;
        uint64_t characters = 0;
    };

    std::vector<KeyState> keys;
    std::vector<uint64_t> byEntry[2];
    std::vector<int32_t> twin;
    LatinTerms latin;
    std::vector<AsciiRun> runs;
    LargeVector<uint16_t> decoded;
    std::vector<EntryTrie::Hit> merged;
    std::vector<std::vector<uint32_t>> buckets;  // per part of orderKeys
    std::vector<CharacterPiece> pieces;          // but the first
    NewTerms newTerms;
    LatinSpans spans;
    NewTermsWorkspace newTermsWork;
    std::vector<EntryTrie::Hit> withNewTerms;  // the lexicons' hits and the new terms'
};

// What the segmentation finds of an extraction, for its rows. It refers to the workspace it was
// made in and to the hits, and holds while neither changes.
struct Findings {
    Findings(const LexiconHits* system, const LexiconHits* user, AnalysisWorkspace& workspace)
        : hits{system, user},
          keys(workspace.keys),
          byEntry(workspace.byEntry),
          twin(workspace.twin),
          ownLatin(workspace.latin),
          newTerms(workspace.newTerms.terms) {}

    const LexiconHits* hits[2];  // system, user; either may be null
    // Both lexicons' keys found, in one table: the system's, then the user's from `offset`;
    // a user key of a system key's text adds its standalone count to that one's.
    std::vector<KeyState>& keys;
    size_t offset = 0;
    // Per lexicon, its keys in the order of their entries (entry << 32 | key in the table), so
    // that what is looked up per entry is read from front to back; and how many of its first
    // keys found are too long to be walked.
    std::vector<uint64_t>* byEntry;
    size_t unwalked[2] = {};
    std::vector<int32_t>& twin;  // per user key, the system's key of its text, or -1; or none
    double characters = 1;       // that are not blank, at least one
    LatinTerms& ownLatin;        // read here, to be reset first
    const LatinTerms* latin = &ownLatin;  // the article's, or those read beforehand
    // Per piece the Latin terms were read in, where the places of its new terms start, in the
    // order seen; then the places of all.
    std::vector<uint32_t> latinFrom;
    // The article's new terms, none unless the recommended view looks for them; their keys are
    // in the table from newFrom, in their order.
    const std::vector<NewTerm>& newTerms;
    size_t newFrom = 0;
    size_t newCount = 0;
    // For the recommended view, what of the Latin terms is in addresses, paths, options and key
    // combinations; none for the count view's figures.
    const LatinSpans* spans = nullptr;

    // A Latin term's place in the order seen (gaps where a term seen in an earlier piece was new
    // to a later one too).
    uint32_t latinPlace(uint64_t seen) const {
        return latinFrom[seen >> 32] + static_cast<uint32_t>(seen);
    }
    // Whether the key (in the table) of lexicon i is in another's row: a user key of a system
    // key's text.
    bool merged(size_t i, uint32_t key) const {
        return i == 1 && !twin.empty() && twin[key - offset] >= 0;
    }
    // Its standalone count: the segmentation's, or for keys too long to walk, its count.
    uint32_t standalone(size_t i, uint32_t key) const {
        const size_t first = i == 0 ? 0 : offset;
        return key - first < unwalked[i] ? keys[key].count : keys[key].standalone;
    }
};

// What the segmentation finds of the extraction's hits (see recommendKeywords), in parts at
// once when sideBySide; the article's characters are read unless given. For the recommended
// view (`recommending` not null), the system entries' frequencies have their floor and the new
// terms are found if the model asks for them; the figures of the count view are the
// segmentation of the lexicons alone.
Findings analyse(std::string_view article, const LexiconHits* system, const LexiconHits* user,
                 const WordStatistics& statistics, bool sideBySide, const ArticleCharacters* given,
                 AnalysisWorkspace& workspace, const KeywordModel* recommending = nullptr);

}  // namespace lumrask::keywords_detail
