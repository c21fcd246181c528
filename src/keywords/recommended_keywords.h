#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "extract/matcher.h"
#include "keywords/idf_table.h"
#include "keywords/stop_words.h"
#include "keywords/word_statistics.h"

namespace lumrask {

// One row of the recommended view.
struct RecommendedKeyword {
    std::string keyword;     // GBK
    int32_t count = 0;       // occurrences, as the extraction counts them
    int32_t standalone = 0;  // times it is a word of the article's segmentation
    double density = 0;      // count x its characters / the article's characters, in percent
    double weight = 0;       // standalone x IDF
    bool isNew = false;      // a term of the article's own, that no lexicon holds
};

// What the recommended view weighs keywords by. Each must outlive the call.
struct KeywordModel {
    const WordStatistics& statistics;  // of the system lexicon's entries
    const IdfTable& idf;
    const StopWords& stopWords;
    // Whether the view finds the article's new terms (see recommendKeywords).
    bool newTerms = true;

    // The built-in statistics, IDF and stop words.
    static KeywordModel builtIn();
};

// A user lexicon entry weighs as a word of this share of the corpus (about frequency 1,834 of
// jieba's 60 million, a common word), so that it wins over the system's fragments around it.
inline constexpr double kUserEntryShare = 1.0 / 32768;

// A word whose IDF is below this share of the table's lower quartile is common in every kind of
// text: in jieba's table, IDF 5, a word found in one document of 150 or more (使用, 显示, 系统,
// 数据). Such a word says little of what an article is about.
inline constexpr double kCommonIdfShare = 0.47;

// What the recommended view reads of an article's characters besides the hits: its Latin terms,
// its runs of ASCII letters and digits, and how many of its characters are not blank. The view
// reads them itself unless it is given them: reading them needs no hits, so that a caller may
// have them read on another core while it matches the article.
class ArticleCharacters {
  public:
    explicit ArticleCharacters(std::string_view article);  // GBK
    ~ArticleCharacters();
    ArticleCharacters(ArticleCharacters&&) noexcept;
    ArticleCharacters& operator=(ArticleCharacters&&) noexcept;

    struct Read;
    const Read& read() const { return *read_; }

  private:
    std::unique_ptr<Read> read_;
};

// The recommended view of an extraction, from the hits its MatchKeyWords calls kept (either may
// be null: an extraction over one lexicon). Every keyword found, merged by text, and the Latin
// terms of the article (see findLatinTerms) found at least twice, less the stop words and the
// keywords that are never a word of the article's segmentation, ranked by weight, then count,
// then the extraction's order; cut to the first `top` rows unless top is 0. Side by side, long
// articles are worked on in pieces on every core (see runInParts); the view is the same. The
// article's characters, when given, must be those of the article.
//
// Segmentation: of all paths through the graph of lexicon hits at character starts (with single
// characters and runs of ASCII letters and digits to fall back on), the one whose words are the
// most probable together: the sum of log(frequency / total), frequencies from the statistics
// (a system entry it lacks occurs once; a user entry as kUserEntryShare, or as the system entry
// of the same text when that is more). Keys too long to be walked are not in the graph and count
// as standalone wherever they occur. A system entry weighs at least as its characters one by one
// do, doubled: standing alone, a word of the lexicon is kept even when its frequency is tiny.
//
// New terms (unless the model turns them off): strings of Chinese characters that recur and hold
// together as words do but no lexicon holds (see findNewTerms in new_terms.h) join the graph as
// words that weigh as user entries, and are rows of their own, marked isNew. Their IDF is the
// table's median (jieba's choice for a word it lacks), or that of the rarest lexicon word inside
// the term when that is more: a compound is at least as rare as its parts. A word whose
// IDF is below kCommonIdfShare of the lower quartile, common in every kind of text, weighs half.
std::vector<RecommendedKeyword> recommendKeywords(std::string_view article,
                                                  const LexiconHits* system,
                                                  const LexiconHits* user,
                                                  const KeywordModel& model, size_t top = 0,
                                                  bool sideBySide = true,
                                                  const ArticleCharacters* characters = nullptr);

// The figures of every keyword the extraction found, as the recommended view works them out
// and merges them by text: the stop words and the keywords that are never a word included (the
// latter with standalone count and weight 0), Latin terms not, in the extraction's order.
std::vector<RecommendedKeyword> keywordFigures(std::string_view article, const LexiconHits* system,
                                               const LexiconHits* user, const KeywordModel& model,
                                               bool sideBySide = true,
                                               const ArticleCharacters* characters = nullptr);

// A run of Latin letters and digits at character starts, with the joiners + - _ . inside it,
// that holds a letter and has at least two characters (3D, 2FA, mp3; not 2024). Latin letters
// and digits are ASCII's, their fullwidth forms (read as ASCII: ＡＢＣ is ABC), and the accented
// letters GBK holds (é, à, ü, ê, ń...). A '?' inside or before a word is taken for a letter GBK
// lacks (text read from Unicode has a '?' for each): the word is no term, rather than a term cut
// short; after it, a '?' is a question mark. Terms are the same without regard to the case of
// ASCII letters.
struct LatinTerm {
    std::string spelling;  // the most frequent, the first seen of equally frequent ones
    int32_t count = 0;
};

// Every Latin term of the article, in the order first seen.
std::vector<LatinTerm> findLatinTerms(std::string_view article);

}  // namespace lumrask
