// The recommended view, step by step: the extraction's hits analysed (keyword_findings.cpp:
// the keys' states, the Latin terms, the segmentation), the rows made and ranked in pieces at
// once (keyword_figures.cpp), the Latin terms spelled as keywords dropped, and the pieces'
// ranks ranked together (ranking.cpp).
//
// A key's row stands at the key's place: the system's keys in the order of their entries, then
// the user's, then the Latin terms in the order seen. Keys that make no row leave their places
// empty, so that the pieces write their rows at once, and a row's place is its place in the
// extraction's order, which breaks the ranking's ties.

#include "keywords/recommended_keywords.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/side_by_side.h"
#include "keywords/keyword_figures.h"
#include "keywords/keyword_findings.h"
#include "keywords/ranking.h"

namespace lumrask {

using namespace keywords_detail;

namespace {

// What the view keeps from call to call on each thread, handed to each step that needs it:
// fresh memory of its size costs a page fault per 4 KiB.
struct Workspace {
    AnalysisWorkspace analysis;
    std::vector<KeywordRow> rows;
    std::vector<RankedPiece> ranked;  // per piece of the rows
    std::unordered_set<std::string> latinKeywords;
    std::vector<RankKey> ranks;
};
thread_local Workspace tWorkspace;

// Work on this many keys, or rows, at least is worth a part of its own (making a row reads
// from all over memory, and takes longer).
constexpr size_t kFewestKeysForAPart = 1 << 8, kFewestRowsForAPart = 1 << 7;
// Many Latin terms are made a part of the terms at a time, a few hundred (a term takes tens of
// nanoseconds) in one part, in the order seen.
constexpr size_t kFewestTermsAtOnce = 1 << 10;
// Some tens of terms or more take about as long as a piece of the keys: their part gets a core
// of its own.
constexpr size_t kFewestTermsApart = 1 << 6;

size_t partsFor(bool sideBySide, size_t n, size_t fewest, size_t most) {
    return sideBySide ? std::clamp<size_t>(n / fewest, 1, most) : 1;
}

// The pieces the rows are made in, in one round of parts: a piece of a lexicon's keys each,
// then the Latin terms, in latinParts parts of them or in one (latinParts 0).
struct RowPieces {
    struct Keys {
        uint32_t lexicon;
        size_t begin, end, place;
    };
    std::vector<Keys> keys;
    size_t latinParts = 0;
    size_t keyRows = 0;  // where the Latin terms' rows start

    size_t count() const { return keys.size() + std::max<size_t>(latinParts, 1); }
};

RowPieces rowPiecesOf(const Findings& f, bool sideBySide) {
    RowPieces pieces;
    pieces.keyRows = f.byEntry[0].size() + f.byEntry[1].size();
    const size_t terms = f.latinFrom.back();
    if (sideBySide && f.latin->parts() > 1 && terms >= kFewestTermsAtOnce)
        pieces.latinParts = f.latin->parts();
    const size_t keyParts = sideBySide && pieces.latinParts == 0 && terms >= kFewestTermsApart
                                ? std::max<size_t>(partsAtOnce(), 2) - 1
                                : partsAtOnce();
    for (uint32_t i = 0, place = 0; i < 2; place += f.byEntry[i].size(), ++i) {
        const size_t n = f.byEntry[i].size();
        if (!f.hits[i] || n == 0) continue;
        const size_t parts = partsFor(sideBySide, n, kFewestKeysForAPart, keyParts);
        for (size_t part = 0; part < parts; ++part) {
            pieces.keys.push_back(
                {i, n * part / parts, n * (part + 1) / parts, place + n * part / parts});
        }
    }
    return pieces;
}

// The rows of every piece, at once, and each piece's ranks, sorted.
void makeRows(const Findings& f, const KeywordModel& model, const RowPieces& pieces,
              Workspace& ws) {
    const std::span<KeywordRow> rows(ws.rows);
    if (ws.ranked.size() < pieces.count()) ws.ranked.resize(pieces.count());
    runInParts(pieces.count(), [&](size_t part) {
        RankedPiece& out = ws.ranked[part];
        out.ranked.clear();
        out.latin.clear();
        if (part < pieces.keys.size()) {
            const RowPieces::Keys& p = pieces.keys[part];
            figureKeys(f, model, p.lexicon, p.begin, p.end, p.place, rows, out);
            return;
        }
        auto term = [&](std::string_view spelling, std::string_view folded, int32_t count,
                        size_t place) {
            if (f.spans && !f.spans->inside.empty()) count -= f.spans->insideOf(folded);
            figureLatinTerm(spelling, folded, count, place, model, f.characters, rows, out.ranked);
        };
        if (pieces.latinParts != 0) {
            f.latin->forEachTermOf(
                part - pieces.keys.size(), [&](std::string_view spelling, std::string_view folded,
                                               int32_t count, uint64_t seen) {
                    term(spelling, folded, count, pieces.keyRows + f.latinPlace(seen));
                });
        } else {
            size_t place = pieces.keyRows;
            f.latin->forEachTerm([&](std::string_view spelling, std::string_view folded,
                                     int32_t count) { term(spelling, folded, count, place++); });
        }
        sortRanks(out.ranked);
    });
}

// The Latin terms spelled as a Latin keyword, dropped once all the keys' rows are made.
void dropLatinKeywords(const RowPieces& pieces, Workspace& ws) {
    std::unordered_set<std::string>& latinKeywords = ws.latinKeywords;
    latinKeywords.clear();
    for (size_t part = 0; part < pieces.keys.size(); ++part)
        latinKeywords.merge(ws.ranked[part].latin);
    if (latinKeywords.empty()) return;
    for (size_t part = pieces.keys.size(); part < pieces.count(); ++part) {
        std::erase_if(ws.ranked[part].ranked, [&](const RankKey& k) {
            return latinKeywords.contains(foldLatin(ws.rows[k.row].keyword));
        });
    }
}

// The first `top` rows of the ranking (all when top is 0), made in parts at once.
std::vector<RecommendedKeyword> rankedView(size_t pieceCount, size_t top, bool sideBySide,
                                           Workspace& ws) {
    std::vector<std::span<const RankKey>> lists;
    size_t all = 0;
    for (size_t i = 0; i < pieceCount; ++i) {
        lists.emplace_back(ws.ranked[i].ranked);
        all += lists.back().size();
    }
    const size_t n = top != 0 ? std::min(top, all) : all;
    ws.ranks.resize(n);  // the first n ranks are written
    std::vector<RecommendedKeyword> result(n);
    const std::span<const RankKey> ranked(ws.ranks);
    const std::span<const KeywordRow> rows(ws.rows);
    rankTogether(lists, partsFor(sideBySide, n, kFewestRowsForAPart, partsAtOnce()), ws.ranks,
                 [&](size_t begin, size_t end) {
                     // The rows are read in the ranking's order, from all over: each is fetched
                     // ahead, and its text once the row is there.
                     constexpr size_t kAhead = 8;
                     for (size_t j = begin; j < end; ++j) {
                         if (j + 2 * kAhead < end)
                             __builtin_prefetch(&rows[ranked[j + 2 * kAhead].row]);
                         if (j + kAhead < end)
                             __builtin_prefetch(rows[ranked[j + kAhead].row].keyword.data());
                         result[j] = keywordOf(rows[ranked[j].row]);
                     }
                 });
    return result;
}

}  // namespace

KeywordModel KeywordModel::builtIn() {
    return {WordStatistics::builtIn(), IdfTable::builtIn(), StopWords::builtIn()};
}

std::vector<RecommendedKeyword> keywordFigures(std::string_view article, const LexiconHits* system,
                                               const LexiconHits* user, const KeywordModel& model,
                                               bool sideBySide, const ArticleCharacters* given) {
    Workspace& ws = tWorkspace;
    const Findings f =
        analyse(article, system, user, model.statistics, sideBySide, given, ws.analysis);
    return figuresOfKeys(f, model);
}

std::vector<RecommendedKeyword> recommendKeywords(std::string_view article,
                                                  const LexiconHits* system,
                                                  const LexiconHits* user,
                                                  const KeywordModel& model, size_t top,
                                                  bool sideBySide, const ArticleCharacters* given) {
    Workspace& ws = tWorkspace;
    const Findings f =
        analyse(article, system, user, model.statistics, sideBySide, given, ws.analysis, &model);
    const RowPieces pieces = rowPiecesOf(f, sideBySide);
    const size_t newRows = pieces.keyRows + f.latinFrom.back();
    ws.rows.resize(newRows + f.newCount + f.spans->families.size());
    makeRows(f, model, pieces, ws);
    dropLatinKeywords(pieces, ws);
    // The new terms' rows and the key combinations' come last, in a piece of their own: a few,
    // quickly made.
    if (ws.ranked.size() < pieces.count() + 1) ws.ranked.resize(pieces.count() + 1);
    RankedPiece& last = ws.ranked[pieces.count()];
    figureNewTerms(f, f.characters, newRows, ws.rows, last);
    for (size_t i = 0; i < f.spans->families.size(); ++i) {
        const auto& [modifier, count] = f.spans->families[i];
        figureLatinTerm(modifier, foldLatin(modifier), count, newRows + f.newCount + i, model,
                        f.characters, ws.rows, last.ranked);
    }
    sortRanks(last.ranked);
    return rankedView(pieces.count() + 1, top, sideBySide, ws);
}

}  // namespace lumrask
