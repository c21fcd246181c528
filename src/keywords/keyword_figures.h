#pragma once

// Inside src/keywords only: the figures of a row of the recommended view, its density and its
// weight, worked out here and nowhere else.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/side_by_side.h"
#include "keywords/gbk_text.h"
#include "keywords/keyword_findings.h"
#include "keywords/ranking.h"

namespace lumrask::keywords_detail {

// A row of the recommended view, its text still where it is (a lexicon, the Latin terms), so
// that only the view handed back copies it.
struct KeywordRow {
    std::string_view keyword;
    int32_t count;
    int32_t standalone;
    double density;  // count x its characters / the article's characters, in percent
    double weight;   // standalone x IDF
    bool isNew;      // a new term of the article
};

// The row of a keyword of the article's `characters` (not blank, at least one), its counts cut
// to what a row holds.
inline KeywordRow rowOf(std::string_view keyword, uint32_t count, uint32_t standalone, double idf,
                        double characters, bool isNew = false) {
    const auto rowCount = static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
    const auto rowStandalone = static_cast<int32_t>(std::min<uint32_t>(standalone, INT32_MAX));
    return {keyword,
            rowCount,
            rowStandalone,
            100.0 * rowCount * static_cast<double>(characterCount(keyword)) / characters,
            idf * rowStandalone,
            isNew};
}

inline RecommendedKeyword keywordOf(const KeywordRow& r) {
    return {std::string(r.keyword), r.count, r.standalone, r.density, r.weight, r.isNew};
}

// What a piece of the keys or of the Latin terms makes: the ranks of its rows, sorted, and the
// Latin keywords among the keys (folded, so that Latin terms repeat none).
struct alignas(kCacheLine) RankedPiece {
    std::vector<RankKey> ranked;
    std::unordered_set<std::string> latin;
};

// The rows of the keys byEntry[begin, end) of lexicon i, at `place` on, that are a word at
// least once and no stop word, and their ranks; rows stand at their keys' places.
void figureKeys(const Findings& f, const KeywordModel& model, uint32_t lexicon, size_t begin,
                size_t end, size_t place, std::span<KeywordRow> rows, RankedPiece& out);

// Whether a Latin term says nothing of an article: a stop word, a stop word's plural (changes
// beside change, the English of manuals) or a stop word numbered as a manual's placeholders are
// (file1, file2).
bool isGenericLatin(std::string_view spelling, const StopWords& stopWords);

// The row of a Latin term at its place, and its rank, unless it is seen once or generic.
void figureLatinTerm(std::string_view spelling, std::string_view folded, int32_t count,
                     size_t place, const KeywordModel& model, double characters,
                     std::span<KeywordRow> rows, std::vector<RankKey>& ranked);

// The rows of the article's new terms that are a word at least once, from `place` on, and their
// ranks, unsorted: the piece's caller adds its own rows.
void figureNewTerms(const Findings& f, double characters, size_t place, std::span<KeywordRow> rows,
                    RankedPiece& out);

// The figures of every key found, merged by text, in the extraction's order (see
// keywordFigures).
std::vector<RecommendedKeyword> figuresOfKeys(const Findings& f, const KeywordModel& model);

}  // namespace lumrask::keywords_detail
