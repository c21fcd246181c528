// What the recommended view finds of an extraction: the keys found are ordered by their entries,
// given their counts and log probabilities, and merged with the user's of the same text; the
// article's characters are scanned for Latin terms and ASCII runs; then the article is
// segmented.
//
// Most of it is done at once on every core. The characters' scan needs nothing of the keys: it
// runs in pieces, the first beside the keys' order, the others beside their states, a share
// each, and so each shorter by as long as that takes (ordering a key, or finding its state,
// takes about as long as scanning four characters). The pieces' Latin terms are added up part
// by part beside the segmentation.

#include "keywords/keyword_findings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

#include "keywords/gbk_text.h"
#include "keywords/radix_sort.h"
#include "simd/latin_classes.h"

namespace lumrask::keywords_detail {

namespace {

// Ordering fewer keys than this in a part of its own costs more than it saves.
constexpr size_t kFewestKeysPerPart = 1 << 13;

// byEntry, the n keys of a lexicon from `first` in the table, sorted in `pieces` parts at once:
// dealt into buckets by their entries' high bits, each piece's keys to their places in each
// bucket; then each piece sorts the buckets that start in its share.
template <typename EntryOf>
void orderInParts(std::vector<uint64_t>& byEntry, size_t first, size_t n, uint32_t entries,
                  size_t pieces, EntryOf entryOf, std::vector<std::vector<uint32_t>>& at) {
    const int shift = std::max(static_cast<int>(std::bit_width(entries)) - 12, 0);
    const size_t buckets = size_t{entries >> shift} + 1;
    if (at.size() < pieces) at.resize(pieces);
    auto share = [&](size_t piece) { return n * piece / pieces; };
    runInParts(pieces, [&](size_t piece) {
        std::vector<uint32_t>& count = at[piece];
        count.assign(buckets, 0);
        for (size_t k = share(piece); k < share(piece + 1); ++k) ++count[entryOf(k) >> shift];
    });
    std::vector<uint32_t> bucketFrom(buckets + 1);
    uint32_t placed = 0;
    for (size_t b = 0; b < buckets; ++b) {
        bucketFrom[b] = placed;
        for (size_t piece = 0; piece < pieces; ++piece)
            placed += std::exchange(at[piece][b], placed);
    }
    bucketFrom[buckets] = placed;
    runInParts(pieces, [&](size_t piece) {
        std::vector<uint32_t>& next = at[piece];
        for (size_t k = share(piece); k < share(piece + 1); ++k) {
            const uint32_t e = entryOf(k);
            byEntry[next[e >> shift]++] = uint64_t{e} << 32 | (first + k);
        }
    });
    runInParts(pieces, [&](size_t piece) {
        const auto from = static_cast<uint32_t>(share(piece));
        const auto to = static_cast<uint32_t>(share(piece + 1));
        size_t b =
            std::lower_bound(bucketFrom.begin(), bucketFrom.end() - 1, from) - bucketFrom.begin();
        for (; b < buckets && bucketFrom[b] < to; ++b)
            std::sort(byEntry.begin() + bucketFrom[b], byEntry.begin() + bucketFrom[b + 1]);
    });
}

// The keys found, by lexicon in the order of their entries; in parts at once (see runInParts)
// when there are many and parts > 1.
void orderKeys(Findings& f, AnalysisWorkspace& ws, size_t parts = 1) {
    for (int i = 0; i < 2; ++i) {
        const LexiconHits* hits = f.hits[i];
        std::vector<uint64_t>& byEntry = f.byEntry[i];
        // Emptied first: the table is kept from call to call, and a lexicon this call lacks
        // must leave none of another call's keys.
        byEntry.clear();
        if (!hits) continue;
        const size_t first = i == 0 ? 0 : f.offset;
        const LexiconList& list = *hits->list;
        const EntryTrie& trie = list.trie();
        const size_t n = hits->keys.size();
        byEntry.resize(n);
        auto entryOf = [&](size_t k) { return trie.entriesOfKey(hits->keys[k])[0]; };
        const size_t pieces = std::clamp<size_t>(n / kFewestKeysPerPart, 1, parts);
        if (pieces == 1) {
            for (size_t k = 0; k < n; ++k) byEntry[k] = uint64_t{entryOf(k)} << 32 | (first + k);
            radixSort(byEntry, 3, [](uint64_t x, unsigned d) { return digitOf(0, x >> 32, d); });
        } else {
            orderInParts(byEntry, first, n, static_cast<uint32_t>(list.count()), pieces, entryOf,
                         ws.buckets);
        }
        // The keys too long to be walked come first, without hits: words wherever they occur.
        size_t& unwalked = f.unwalked[i];
        unwalked = 0;
        while (unwalked < n && characterCount(list.entry(static_cast<int32_t>(entryOf(unwalked)))) >
                                   EntryTrie::kLongestWalk) {
            ++unwalked;
        }
    }
}

float userLogProbability(const WordStatistics& statistics) {
    return static_cast<float>(statistics.logProbabilityOf(
        static_cast<uint64_t>(std::max(1.0, statistics.total() * kUserEntryShare))));
}

// The least log probability of a system entry of the recommended view: its characters' one by
// one, doubled, so that a word of the lexicon standing alone is kept (挂起 and 位图 have
// frequency 3 in jieba's dictionary, and would always be their characters). Worked out only for
// entries too rare to be sure of it, reading the entry's text.
float flooredLogProbability(const WordStatistics& statistics, std::string_view text,
                            float logProbability) {
    // Two characters of the commonest kind meet about this often by chance.
    constexpr double kSureAbove = -9;
    if (logProbability > kSureAbove) return logProbability;
    double characters = std::log(2.0);
    allCharacters(text, [&](uint32_t code) {
        characters += statistics.characterLogProbability(
            static_cast<uint16_t>(code < 0x100 ? code << 8 : code));
        return true;
    });
    return std::max(logProbability, static_cast<float>(characters));
}

// The states of the keys [begin, end) of the table, in the order found: their counts, and the
// log probabilities the segmentation weighs them by (with their floor when `floor`).
void stateKeys(Findings& f, const WordStatistics& statistics, size_t begin, size_t end,
               bool floor) {
    const float userLogProbability = keywords_detail::userLogProbability(statistics);
    const auto unknownLogProbability = static_cast<float>(statistics.logProbabilityOf(0));
    for (size_t n = begin; n < end; ++n) {
        const bool user = n >= f.offset;
        const LexiconHits& hits = *f.hits[user];
        const size_t k = n - (user ? f.offset : 0);
        KeyState key;
        key.count = hits.counts[k];
        if (user) {
            key.logProbability = userLogProbability;
        } else if (const uint32_t e = hits.list->trie().entriesOfKey(hits.keys[k])[0];
                   e < statistics.entryCount()) {
            const WordStatistics::EntryFigures& figures = statistics.entryFigures(e);
            key.logProbability =
                floor ? flooredLogProbability(statistics, hits.list->entry(static_cast<int32_t>(e)),
                                              figures.logProbability)
                      : figures.logProbability;
            key.idf = figures.idf;
        } else {
            key.logProbability = unknownLogProbability;
        }
        f.keys[n] = key;
    }
}

// The hits of both lexicons together, once their keys are weighed. A user key of the same text
// as a system key hits wherever that one does: it is the same keyword, and weighs as the more
// probable of the two. Its hits are the segmentation's after the system's at the same place.
std::span<const EntryTrie::Hit> mergeHits(Findings& f, std::vector<EntryTrie::Hit>& merged) {
    const LexiconHits* system = f.hits[0];
    const LexiconHits* user = f.hits[1];
    f.twin.clear();
    if (!(system && user && !user->hits.empty())) {
        if (system && !system->hits.empty()) return system->hits;
        if (user) return user->hits;  // the table holds the user's keys alone
        return {};
    }
    f.twin.assign(user->keys.size(), -1);
    const auto& s = system->hits;
    const auto& u = user->hits;
    merged.clear();
    merged.reserve(s.size() + u.size());
    // Both lists run by start, shorter first: merged so, the system's hit first of two of the
    // same place and length, which are the same text.
    const auto before = [](const EntryTrie::Hit& a, const EntryTrie::Hit& b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    };
    for (size_t i = 0, j = 0; i < s.size() || j < u.size();) {
        if (j == u.size() || (i < s.size() && !before(u[j], s[i]))) {
            if (j < u.size() && s[i].start == u[j].start && s[i].length == u[j].length &&
                f.twin[u[j].found] < 0) {
                f.twin[u[j].found] = static_cast<int32_t>(s[i].found);
                float& logProbability = f.keys[f.offset + u[j].found].logProbability;
                logProbability = std::max(logProbability, f.keys[s[i].found].logProbability);
            }
            merged.push_back(s[i++]);
        } else {
            merged.push_back(
                {u[j].start, u[j].length, static_cast<uint32_t>(f.offset) + u[j].found});
            ++j;
        }
    }
    return merged;
}

// A user key of a system key's text adds its standalone count to that one's.
void addTwinsStandalone(Findings& f) {
    for (size_t n = 0; n < f.twin.size(); ++n) {
        if (f.twin[n] < 0) continue;
        uint32_t& standalone = f.keys[static_cast<size_t>(f.twin[n])].standalone;
        standalone = static_cast<uint32_t>(std::min<uint64_t>(
            uint64_t{standalone} + f.keys[f.offset + n].standalone, uint32_t{INT32_MAX}));
    }
}

// The analysis of one call, step by step: what it reads, and what is done beside the
// segmentation.
struct Analysis {
    Findings& f;
    AnalysisWorkspace& ws;
    const WordStatistics& statistics;
    bool sideBySide;
    bool floor;
    size_t found;       // keys, of both lexicons
    size_t orderParts;  // of orderKeys
    std::span<const uint16_t> codes;
    std::span<const AsciiRun> runs;
    // Part i of besideParts of what is done beside the segmentation, if any.
    std::function<void(size_t)> beside;
    size_t besideParts = 0;

    // Part i of `parts` of the keys' states.
    void statePart(size_t i, size_t parts) {
        stateKeys(f, statistics, found * i / parts, found * (i + 1) / parts, floor);
    }

    void takeGiven(const ArticleCharacters::Read& read) {
        orderKeys(f, ws, orderParts);
        const size_t pieces = sideBySide ? partsAtOnce() : 1;
        runInParts(pieces, [&](size_t i) { statePart(i, pieces); });
        f.latin = &read.latin;
        f.latinFrom = {0, read.latin.newTerms()};
        runs = read.runs;
        f.characters = static_cast<double>(std::max<uint64_t>(read.nonBlank, 1));
    }

    void readHere() {
        orderKeys(f, ws);
        statePart(0, 1);
        f.ownLatin.reset(1, 0);
        f.characters =
            static_cast<double>(std::max<uint64_t>(scanCharacters(codes, f.ownLatin, ws.runs), 1));
        f.latinFrom = {0, f.ownLatin.newTerms()};
        runs = ws.runs;
    }

    void readInPieces();
};

// Where the pieces of the characters' scan start, the first `firstEnd` long and the others
// sharing the rest, and the end: a piece ends where no Latin term goes on.
std::vector<size_t> pieceBounds(std::span<const uint16_t> codes, size_t pieces, size_t firstEnd) {
    const size_t n = codes.size();
    std::vector<size_t> bounds(pieces + 1, n);
    bounds[0] = 0;
    for (size_t i = 1; i < pieces; ++i) {
        size_t at = std::min(n, firstEnd + (n - std::min(n, firstEnd)) * (i - 1) / (pieces - 1));
        at = std::max(at, bounds[i - 1]);
        while (at < n && at > 0 && simd::isLatinCode(codes[at - 1])) ++at;
        bounds[i] = at;
    }
    return bounds;
}

void Analysis::readInPieces() {
    const size_t pieces = partsAtOnce();
    const size_t n = codes.size();
    // Keys too many to order in the time a piece takes to scan are ordered in pieces first,
    // and then every piece finds states.
    const bool orderFirst = orderParts > 1 && 4 * found * pieces >= n + 4 * found;
    if (orderFirst) orderKeys(f, ws, orderParts);
    const size_t ordered = orderFirst ? 0 : found;
    const size_t firstState = orderFirst || pieces == 1 ? 0 : 1;
    const size_t stating = pieces - firstState;
    const size_t share = (n + 4 * ordered + 4 * found) / pieces;
    const size_t firstWork = 4 * ordered + (firstState == 0 ? 4 * found / stating : 0);
    const std::vector<size_t> bounds =
        pieceBounds(codes, pieces, share - std::min(share, firstWork));
    std::vector<AnalysisWorkspace::CharacterPiece>& later = ws.pieces;
    if (later.size() < pieces - 1) later.resize(pieces - 1);
    uint64_t characters = 0;
    runInParts(pieces, [&](size_t i) {
        const auto part = codes.subspan(bounds[i], bounds[i + 1] - bounds[i]);
        if (i >= firstState) statePart(i - firstState, stating);
        if (i == 0) {
            if (!orderFirst) orderKeys(f, ws, orderParts);
            f.ownLatin.reset(pieces, 0);
            characters = scanCharacters(part, f.ownLatin, ws.runs);
            return;
        }
        AnalysisWorkspace::CharacterPiece& p = later[i - 1];
        p.latin.reset(pieces, static_cast<uint32_t>(i));
        p.runs.clear();
        p.characters = scanCharacters(part, p.latin, p.runs, static_cast<uint32_t>(bounds[i]));
    });
    // The pieces' terms are added part by part at once, to the first's, beside the
    // segmentation.
    if (pieces > 1) {
        beside = [this, pieces](size_t part) {
            for (size_t i = 0; i + 1 < pieces; ++i) f.ownLatin.addPart(ws.pieces[i].latin, part);
        };
        besideParts = pieces;
    }
    f.latinFrom.assign(1, 0);
    f.latinFrom.push_back(f.ownLatin.newTerms());
    for (size_t i = 0; i + 1 < pieces; ++i)
        f.latinFrom.push_back(f.latinFrom.back() + later[i].latin.newTerms());
    for (size_t i = 0; i + 1 < pieces; ++i) {
        ws.runs.insert(ws.runs.end(), later[i].runs.begin(), later[i].runs.end());
        characters += later[i].characters;
    }
    runs = ws.runs;
    f.characters = static_cast<double>(std::max<uint64_t>(characters, 1));
}

// The new terms of the article (see findNewTerms) as keys of their own after the lexicons',
// weighing as user entries, and the hits of both together.
std::span<const EntryTrie::Hit> withNewTerms(Findings& f, std::span<const uint16_t> codes,
                                             std::span<const EntryTrie::Hit> hits,
                                             const KeywordModel& model, bool inParts,
                                             AnalysisWorkspace& ws) {
    findNewTerms(codes, hits, f.keys, model.stopWords, model.idf.median(), inParts, ws.newTerms,
                 ws.newTermsWork);
    if (ws.newTerms.terms.empty()) return hits;
    f.newFrom = f.keys.size();
    f.newCount = ws.newTerms.terms.size();
    const float logProbability = userLogProbability(model.statistics);
    for (const NewTerm& t : ws.newTerms.terms) {
        KeyState key;
        key.logProbability = logProbability;
        key.idf = t.idf;
        key.count = t.count;
        f.keys.push_back(key);
    }
    std::vector<EntryTrie::Hit>& all = ws.withNewTerms;
    all.clear();
    all.reserve(hits.size() + ws.newTerms.hits.size());
    const auto before = [](const EntryTrie::Hit& a, const EntryTrie::Hit& b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    };
    const auto& terms = ws.newTerms.hits;
    const auto offset = static_cast<uint32_t>(f.newFrom);
    for (size_t i = 0, j = 0; i < hits.size() || j < terms.size();) {
        if (j == terms.size() || (i < hits.size() && !before(terms[j], hits[i]))) {
            all.push_back(hits[i++]);
        } else {
            all.push_back({terms[j].start, terms[j].length, offset + terms[j].found});
            ++j;
        }
    }
    return all;
}

}  // namespace

Findings analyse(std::string_view article, const LexiconHits* system, const LexiconHits* user,
                 const WordStatistics& statistics, bool sideBySide, const ArticleCharacters* given,
                 AnalysisWorkspace& ws, const KeywordModel* recommending) {
    // The first split comes after the keys are ordered: the kept threads wake meanwhile.
    if (sideBySide) wakeSideBySide();
    Findings f(system, user, ws);
    f.offset = system ? system->keys.size() : 0;
    const size_t found = f.offset + (user ? user->keys.size() : 0);
    f.keys.resize(found);  // each state is written whole
    // The article's characters as the walks decoded them, or decoded here when no lexicon was
    // walked.
    const LargeVector<uint16_t>* codes = nullptr;
    for (const LexiconHits* h : f.hits) {
        if (!codes && h && !h->codes.empty()) codes = &h->codes;
    }
    if (!codes) {
        decodeCharacters(article, ws.decoded);
        codes = &ws.decoded;
    }
    ws.runs.clear();
    Analysis a{f,
               ws,
               statistics,
               sideBySide,
               recommending != nullptr,
               found,
               sideBySide && found >= 2 * kFewestKeysPerPart ? partsAtOnce() : 1,
               std::span<const uint16_t>(*codes),
               {},
               {},
               0};
    if (given) {
        a.takeGiven(given->read());
    } else if (!sideBySide) {
        a.readHere();
    } else {
        a.readInPieces();
    }
    std::span<const EntryTrie::Hit> hits = mergeHits(f, ws.merged);
    ws.newTerms.terms.clear();
    if (recommending && recommending->newTerms)
        hits = withNewTerms(f, a.codes, hits, *recommending, sideBySide, ws);
    if (recommending) {
        findLatinSpans(a.codes, ws.spans);
        f.spans = &ws.spans;
    }
    segmentInParts(a.codes, statistics, hits, f.keys, a.runs, sideBySide, a.besideParts, a.beside);
    addTwinsStandalone(f);
    return f;
}

}  // namespace lumrask::keywords_detail
