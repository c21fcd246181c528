// The rows of the recommended view: a key's or a Latin term's figures and rank.
//
// The keys are read in the order of their entries, a piece of a lexicon's keys per core; their
// states stand in the order first hit, and their texts all over the lexicon, so both are fetched
// ahead, and the texts are read a few at a time in a loop that does nothing else.

#include "keywords/keyword_figures.h"

#include <algorithm>

namespace lumrask::keywords_detail {

namespace {

// A key that makes a row, before its text is read.
struct Candidate {
    uint32_t entry;
    uint32_t count;
    uint32_t standalone;
    float idf;
    size_t place;
    std::string_view text;
};

// The IDF of the row of a key of lexicon i, entry `entry`, whose state holds keyIdf. The
// built-in IDF of a system entry came with its log probability; another table is asked, and a
// user's entry it lacks weighs as the median. A word common everywhere weighs half.
double idfOf(uint32_t entry, float keyIdf, std::string_view text, uint32_t lexicon,
             const KeywordModel& model) {
    double idf = 0;
    if (lexicon == 0 && model.idf.isOf(model.statistics)) {
        idf = entry < model.statistics.entryCount() && keyIdf > 0 ? double{keyIdf}
                                                                  : model.idf.fallback();
    } else {
        idf = lexicon == 0 ? model.idf.idf(text, int64_t{entry}) : model.idf.userWordIdf(text);
    }
    return idf < kCommonIdfShare * model.idf.fallback() ? idf / 2 : idf;
}

// The keys of byEntry[begin, end) of lexicon i that are a word at least once, and the Latin
// keywords among all of them.
void findCandidates(const Findings& f, uint32_t i, size_t begin, size_t end, size_t place,
                    std::vector<Candidate>& candidates, RankedPiece& out) {
    const LexiconList& list = *f.hits[i]->list;
    const size_t first = i == 0 ? 0 : f.offset;
    constexpr size_t kKeysAhead = 16;
    for (size_t n = begin; n < end; ++n) {
        if (n + kKeysAhead < end)
            __builtin_prefetch(&f.keys[static_cast<uint32_t>(f.byEntry[i][n + kKeysAhead])]);
        const uint64_t x = f.byEntry[i][n];
        const auto k = static_cast<uint32_t>(x);
        if (f.merged(i, k)) continue;  // in the system's row
        const auto e = static_cast<uint32_t>(x >> 32);
        const KeyState& key = f.keys[k];
        if (k - first < f.unwalked[i] ? isLatinText(list.entry(static_cast<int32_t>(e)))
                                      : key.latin != 0) {
            out.latin.insert(foldLatin(list.entry(static_cast<int32_t>(e))));
        }
        const uint32_t standalone = f.standalone(i, k);
        if (standalone != 0)
            candidates.push_back({e, key.count, standalone, key.idf, place + n - begin, {}});
    }
}

}  // namespace

void figureKeys(const Findings& f, const KeywordModel& model, uint32_t lexicon, size_t begin,
                size_t end, size_t place, std::span<KeywordRow> rows, RankedPiece& out) {
    // Kept from call to call on each thread, and never seen outside this call.
    thread_local std::vector<Candidate> candidates;
    candidates.clear();
    findCandidates(f, lexicon, begin, end, place, candidates, out);
    const LexiconList& list = *f.hits[lexicon]->list;
    for (Candidate& c : candidates) c.text = list.entry(static_cast<int32_t>(c.entry));
    constexpr size_t kAhead = 8;
    for (size_t j = 0; j < candidates.size(); ++j) {
        if (j + kAhead < candidates.size()) __builtin_prefetch(candidates[j + kAhead].text.data());
        const Candidate& c = candidates[j];
        if (model.stopWords.contains(c.text)) continue;
        const KeywordRow& row = rows[c.place] =
            rowOf(c.text, c.count, c.standalone, idfOf(c.entry, c.idf, c.text, lexicon, model),
                  f.characters);
        out.ranked.push_back(rankKey(row.weight, row.count, c.place));
    }
    sortRanks(out.ranked);
}

bool isGenericLatin(std::string_view spelling, const StopWords& stopWords) {
    if (stopWords.contains(spelling)) return true;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isLetter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    std::string_view stem = spelling;
    while (!stem.empty() && isDigit(stem.back())) stem.remove_suffix(1);
    if (stem.size() != spelling.size())
        return !stem.empty() && std::all_of(stem.begin(), stem.end(), isLetter) &&
               stopWords.contains(stem);
    const size_t n = spelling.size();
    return n > 3 && (spelling[n - 1] | 0x20) == 's' && (spelling[n - 2] | 0x20) != 's' &&
           std::all_of(spelling.begin(), spelling.end(), isLetter) &&
           stopWords.contains(spelling.substr(0, n - 1));
}

void figureLatinTerm(std::string_view spelling, std::string_view folded, int32_t count,
                     size_t place, const KeywordModel& model, double characters,
                     std::span<KeywordRow> rows, std::vector<RankKey>& ranked) {
    if (count < 2 || isGenericLatin(spelling, model.stopWords)) return;
    const auto times = static_cast<uint32_t>(count);
    const KeywordRow& row = rows[place] =
        rowOf(spelling, times, times, model.idf.idf(folded, -1), characters);
    ranked.push_back(rankKey(row.weight, count, place));
}

void figureNewTerms(const Findings& f, double characters, size_t place, std::span<KeywordRow> rows,
                    RankedPiece& out) {
    out.ranked.clear();
    out.latin.clear();
    for (size_t t = 0; t < f.newCount; ++t) {
        const KeyState& key = f.keys[f.newFrom + t];
        if (key.standalone == 0) continue;
        const KeywordRow& row = rows[place + t] =
            rowOf(f.newTerms[t].text, key.count, key.standalone, key.idf, characters, true);
        out.ranked.push_back(rankKey(row.weight, row.count, place + t));
    }
}

std::vector<RecommendedKeyword> figuresOfKeys(const Findings& f, const KeywordModel& model) {
    std::vector<RecommendedKeyword> figures;
    for (size_t i = 0; i < 2; ++i) {
        if (!f.hits[i]) continue;
        const LexiconList& list = *f.hits[i]->list;
        for (const uint64_t x : f.byEntry[i]) {
            const auto k = static_cast<uint32_t>(x);
            if (f.merged(i, k)) continue;
            const auto e = static_cast<int32_t>(x >> 32);
            const std::string_view text = list.entry(e);
            figures.push_back(keywordOf(rowOf(text, f.keys[k].count, f.standalone(i, k),
                                              idfOf(static_cast<uint32_t>(e), f.keys[k].idf, text,
                                                    static_cast<uint32_t>(i), model),
                                              f.characters)));
        }
    }
    return figures;
}

}  // namespace lumrask::keywords_detail
