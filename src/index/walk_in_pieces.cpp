// The walk that keeps every hit, for the recommended view: one pass over the article, or, for
// a large article, a piece per core at once, and the hits' keys numbered by their places.
//
// What is kept per key found is to sit in a small dense table, so each hit names its key's
// place in touched, the order in which the article first hits the keys, instead of its key. In
// one pass, a key's slot in the counts holds its place + 1 meanwhile. In pieces, the article is
// first decoded whole, each piece into its place (its characters counted first, 64 bytes at
// once), then each piece is walked into hits of its own, and the keys get their places as in
// one pass: those of each piece that no piece before hits, one piece's after another's. Each
// piece finds which of its keys the pieces before hit in a bitmap of its own, made from their
// lists read front to back, where looking its keys up in their bitmaps would take a cache line
// from another core for every key and piece. The pieces' hits then go to their places, and
// their counts per place are added up a range of places per core.

#include <algorithm>
#include <bit>

#include "base/error.h"
#include "base/side_by_side.h"
#include "index/internal/character_codes.h"
#include "index/internal/long_key_automaton.h"
#include "index/internal/walk.h"

namespace lumrask {

namespace trie_internal {

namespace {

constexpr size_t kAhead = 16;  // hits ahead whose count slot is fetched

// Decodes the article's windows one after another into codes; returns how many characters.
uint64_t walkWindows(const TrieTables& t, std::string_view article, size_t window,
                     std::span<uint32_t> counts, std::vector<uint32_t>& touched,
                     LargeVector<Hit>& hits, LargeVector<uint16_t>& codes) {
    uint64_t first = 0;
    for (size_t windowStart = 0; windowStart < article.size();) {
        size_t nextWindow;
        const std::span<uint16_t> room = std::span(codes).subspan(
            first, std::min<size_t>(window + t.longestKey + 1, codes.size() - first));
        const size_t n = decodeWindow(article, windowStart, window, room, nextWindow);
        const size_t starts = std::min(n, window);
        if (first + starts > uint64_t{1} << 32) throwTooLarge("The article");
        countWindow(t, room.data(), n, starts, {counts, {}, touched}, &hits,
                    static_cast<uint32_t>(first));
        first += starts;
        windowStart = nextWindow;
    }
    return first;
}

// Counts the hits from firstHit on and names their keys' places in touched, the keys before
// unwalked having none; the hits inside a character count, and go.
void numberHits(std::span<uint32_t> counts, std::vector<uint32_t>& touched, size_t unwalked,
                LargeVector<Hit>& hits, size_t firstHit) {
    thread_local std::vector<uint32_t> placeCounts;
    placeCounts.clear();
    size_t kept = firstHit;
    for (size_t h = firstHit; h < hits.size(); ++h) {
        if (h + kAhead < hits.size()) __builtin_prefetch(&counts[hits[h + kAhead].found]);
        const Hit found = hits[h];
        uint32_t& slot = counts[found.found];
        if (slot == 0) {
            touched.push_back(found.found);
            placeCounts.push_back(0);
            slot = static_cast<uint32_t>(touched.size());
        }
        ++placeCounts[slot - 1 - unwalked];
        if (found.length != 0) hits[kept++] = {found.start, found.length, slot - 1};
    }
    hits.resize(kept);
    for (size_t i = unwalked; i < touched.size(); ++i)
        counts[touched[i]] = placeCounts[i - unwalked];
}

// What each piece keeps: this thread's, as the kept threads may work for another caller as
// soon as their part is done.
struct alignas(kCacheLine) Piece {
    LargeVector<Hit> hits;            // as walked, naming their keys
    std::vector<uint64_t> seen;       // a bit per key hit, clear between calls
    std::vector<uint64_t> before;     // a bit per key the pieces before hit, as clear
    std::vector<uint32_t> firstSeen;  // the keys hit, in the order first hit
    std::vector<uint32_t> fresh;      // those no piece before hits
    std::vector<uint32_t> places;     // hits per place in touched
    size_t kept = 0;                  // hits that end at a character end
};

// Decodes the article whole, in pieces at once, each into its place; returns how many
// characters.
uint64_t decodeInPieces(std::string_view article, size_t pieces, LargeVector<uint16_t>& codes) {
    const std::vector<size_t> bounds = EntryTrie::pieceBounds(article, pieces);
    std::vector<size_t> place(pieces + 1, 0);
    runInParts(pieces,
               [&](size_t i) { place[i + 1] = characterCount(article, bounds[i], bounds[i + 1]); });
    for (size_t i = 0; i < pieces; ++i) place[i + 1] += place[i];
    const uint64_t first = place[pieces];
    if (first > uint64_t{1} << 32) throwTooLarge("The article");
    runInParts(pieces, [&](size_t i) {
        size_t ignored;
        decodeWindow(article.substr(0, bounds[i + 1]), bounds[i], article.size(),
                     std::span(codes).subspan(place[i], place[i + 1] - place[i]), ignored);
    });
    codes.resize(first);
    return first;
}

// Walks piece i of the decoded characters, of as many characters each, and lists its keys in
// the order it first hits them.
void walkPiece(const TrieTables& t, const LargeVector<uint16_t>& codes, size_t i, size_t pieces,
               std::span<uint32_t> counts, std::vector<uint32_t>& touched, Piece& p) {
    const size_t first = codes.size();
    const size_t from = first * i / pieces, to = first * (i + 1) / pieces;
    LargeVector<Hit>& into = p.hits;
    into.clear();
    countWindow(t, codes.data() + from, first - from, to - from, {counts, {}, touched}, &into,
                static_cast<uint32_t>(from));
    p.seen.resize((counts.size() + 63) / 64);
    p.firstSeen.clear();
    p.kept = 0;
    for (size_t h = 0; h < into.size(); ++h) {
        p.kept += into[h].length != 0;
        const uint32_t k = into[h].found;
        uint64_t& word = p.seen[k / 64];
        if (word >> (k % 64) & 1) continue;
        word |= uint64_t{1} << (k % 64);
        p.firstSeen.push_back(k);
    }
}

// How a key's slot in the counts names its piece and its number among the piece's fresh keys
// + 1, while the pieces' hits are placed: the piece in the top pieceBits.
struct FreshNumbers {
    int pieceBits;
    uint32_t numberMask;
};

// Lists each piece's fresh keys, those no piece before hits, and numbers them in the counts.
// (A piece of more keys than the number can hold has them all numbered in one pass instead, as
// the first piece's.)
FreshNumbers numberFreshKeys(std::vector<Piece>& state, size_t pieces, std::span<uint32_t> counts) {
    const int bits = static_cast<int>(std::bit_width(pieces));
    FreshNumbers f{bits, UINT32_MAX >> bits};
    const bool numbered = std::all_of(state.begin(), state.begin() + pieces, [&](const Piece& p) {
        return p.firstSeen.size() < f.numberMask;
    });
    if (!numbered) {
        f = {0, UINT32_MAX};
        for (size_t i = 0; i < pieces; ++i) state[i].fresh.clear();
        for (size_t i = 0; i < pieces; ++i) {
            for (uint32_t k : state[i].firstSeen) {
                if (counts[k] != 0) continue;
                state[0].fresh.push_back(k);
                counts[k] = static_cast<uint32_t>(state[0].fresh.size());
            }
        }
        return f;
    }
    runInParts(pieces, [&](size_t i) {
        Piece& p = state[i];
        p.fresh.clear();
        p.before.resize(p.seen.size());
        auto markBefore = [&](bool marked) {
            for (size_t j = 0; j < i; ++j) {
                for (uint32_t k : state[j].firstSeen) {
                    uint64_t& word = p.before[k / 64];
                    word = marked ? word | uint64_t{1} << (k % 64) : 0;
                }
            }
        };
        markBefore(true);
        for (uint32_t k : p.firstSeen) {
            if (p.before[k / 64] >> (k % 64) & 1) continue;
            p.fresh.push_back(k);
            counts[k] = static_cast<uint32_t>(i << (32 - f.pieceBits)) |
                        static_cast<uint32_t>(p.fresh.size());
        }
        markBefore(false);
    });
    return f;
}

// Puts piece p's fresh keys at their places in touched, from freshFrom on, and its hits at
// theirs in hits, from kept on, naming their keys' places, counted per place.
void placeHits(Piece& p, std::span<uint32_t> counts, std::vector<uint32_t>& touched,
               size_t unwalked, const std::vector<uint32_t>& freshFrom, uint32_t freshAt,
               FreshNumbers f, Hit* kept) {
    const size_t places = freshFrom.back() - unwalked;
    std::copy(p.fresh.begin(), p.fresh.end(), touched.begin() + freshAt);
    for (uint32_t k : p.firstSeen) p.seen[k / 64] = 0;
    p.places.assign(places, 0);
    const LargeVector<Hit>& own = p.hits;
    for (size_t h = 0; h < own.size(); ++h) {
        if (h + kAhead < own.size()) __builtin_prefetch(&counts[own[h + kAhead].found]);
        const Hit found = own[h];
        const uint32_t slot = counts[found.found];
        const uint32_t place =
            freshFrom[uint64_t{slot} >> (32 - f.pieceBits)] + (slot & f.numberMask) - 1;
        ++p.places[place - unwalked];
        if (found.length != 0) *kept++ = {found.start, found.length, place};
    }
}

// walk() of an article in pieces at once (see runInParts), past its long keys.
void walkInPieces(const TrieTables& t, std::string_view article, std::span<uint32_t> counts,
                  std::vector<uint32_t>& touched, LargeVector<Hit>& hits,
                  LargeVector<uint16_t>& codes, size_t pieces) {
    const size_t unwalked = touched.size();
    const size_t firstHit = hits.size();
    thread_local std::vector<Piece> piecesOfThisThread;
    std::vector<Piece>& state = piecesOfThisThread;
    if (state.size() < pieces) state.resize(pieces);
    decodeInPieces(article, pieces, codes);
    runInParts(pieces,
               [&](size_t i) { walkPiece(t, codes, i, pieces, counts, touched, state[i]); });

    const FreshNumbers f = numberFreshKeys(state, pieces, counts);
    std::vector<uint32_t> freshFrom(pieces + 1, static_cast<uint32_t>(unwalked));
    for (size_t i = 0; i < pieces; ++i)
        freshFrom[i + 1] = freshFrom[i] + static_cast<uint32_t>(state[i].fresh.size());
    const size_t places = freshFrom[pieces] - unwalked;
    touched.resize(freshFrom[pieces]);

    // Each piece's hits go to their places in hits, one piece's after another's.
    std::vector<size_t> at(pieces);
    at[0] = firstHit;
    for (size_t i = 1; i < pieces; ++i) at[i] = at[i - 1] + state[i - 1].kept;
    hits.resize(at[pieces - 1] + state[pieces - 1].kept);
    runInParts(pieces, [&](size_t i) {
        placeHits(state[i], counts, touched, unwalked, freshFrom, freshFrom[i], f,
                  hits.data() + at[i]);
    });

    // The places' counts go into the counts.
    runInParts(pieces, [&](size_t i) {
        for (size_t q = places * i / pieces; q < places * (i + 1) / pieces; ++q) {
            uint32_t count = 0;
            for (size_t j = 0; j < pieces; ++j) count += state[j].places[q];
            counts[touched[unwalked + q]] = count;
        }
    });
}

}  // namespace

}  // namespace trie_internal

void EntryTrie::walk(std::string_view article, std::span<uint32_t> counts,
                     std::vector<uint32_t>& touched, LargeVector<Hit>& hits,
                     LargeVector<uint16_t>& codes, size_t window, size_t besideFrom) const {
    codes.clear();
    if (t_.keyCount == 0) return;
    if (longKeys_) longKeys_->count(article, counts, touched);
    const size_t unwalked = touched.size();
    const size_t firstHit = hits.size();
    window = std::max<size_t>(window, 1);
    // The windows are decoded in place: at most a character a byte, and a window's look-ahead.
    codes.resize(article.size() + t_.longestKey + 1);
    if (article.size() > besideFrom) {
        trie_internal::walkInPieces(t_, article, counts, touched, hits, codes,
                                    std::max<size_t>(2, partsAtOnce()));
        return;
    }
    codes.resize(trie_internal::walkWindows(t_, article, window, counts, touched, hits, codes));
    trie_internal::numberHits(counts, touched, unwalked, hits, firstHit);
}

std::vector<size_t> EntryTrie::pieceBounds(std::string_view article, size_t pieces) {
    std::vector<size_t> bounds(pieces + 1, article.size());
    bounds[0] = 0;
    for (size_t i = 1; i < pieces; ++i) {
        bounds[i] =
            std::max(bounds[i - 1], gbk::characterStartFrom(article, article.size() / pieces * i));
    }
    return bounds;
}

}  // namespace lumrask
