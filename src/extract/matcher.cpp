#include "extract/matcher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/side_by_side.h"
#include "extract/counting_sort.h"

namespace lumrask {

namespace {

// Keys found in the pieces, listed or counted, worth adding up in parts: fewer take less time
// than starting parts for them.
constexpr size_t kFewestAddedInParts = size_t{1} << 16;

// The keys split into this many ranges of 2^shift keys each (the last shorter), so that the
// pieces of an article are added up a range per part, at once: each piece sorts what it found
// by range as it ends.
constexpr size_t kKeyRanges = 256;

uint32_t keyRangeShift(size_t keyCount) {
    const auto bits = static_cast<uint32_t>(std::bit_width(keyCount));
    return bits > 8 ? bits - 8 : 0;
}

// Keys, sorted by range when a piece found enough to add up in parts (see kFewestAddedInParts):
// then the keys of ranges [a, b) are keys[first[a] .. first[b]).
struct KeysByRange {
    std::vector<uint32_t> keys, unsorted;
    std::array<uint32_t, kKeyRanges + 1> first{};
    bool sorted = false;

    // Sorts keys, of keys at most 2^shift * kKeyRanges.
    void sort(uint32_t shift) {
        countRanges(shift);
        unsorted.swap(keys);
        keys.resize(unsorted.size());
        std::array<uint32_t, kKeyRanges + 1> at = first;
        for (uint32_t k : unsorted) keys[at[k >> shift]++] = k;
        sorted = true;
    }
    // The same without a copy, for lists that grow with the article: each key is swapped into
    // its range's next place until every place holds a key of its own range.
    void sortInPlace(uint32_t shift) {
        countRanges(shift);
        std::array<uint32_t, kKeyRanges + 1> at = first;
        for (size_t r = 0; r < kKeyRanges; ++r) {
            while (at[r] < first[r + 1]) {
                const uint32_t k = keys[at[r]];
                const size_t to = k >> shift;
                if (to == r) {
                    ++at[r];
                } else {
                    std::swap(keys[at[r]], keys[at[to]++]);
                }
            }
        }
        sorted = true;
    }
    void clear() {
        keys.clear();
        sorted = false;
    }
    // Where each range's keys are to start, in first.
    void countRanges(uint32_t shift) {
        first.fill(0);
        for (uint32_t k : keys) ++first[(k >> shift) + 1];
        for (size_t r = 1; r <= kKeyRanges; ++r) first[r] += first[r - 1];
    }
    bool inRanges() const { return sorted || keys.empty(); }
    // The keys of ranges [a, b): all of them, unless sorted.
    std::span<const uint32_t> in(size_t a, size_t b) const {
        if (!sorted) return a == 0 ? keys : std::span<const uint32_t>{};
        return std::span(keys).subspan(first[a], first[b] - first[a]);
    }
};

// What the walk over one piece of an article found: the key of each occurrence, then, past
// mostListed, counts of 16 bits, half the memory of the article's (see EntryTrie::countPiece).
struct alignas(kCacheLine) PieceCounts {
    KeysByRange listed;
    LargeVector<uint16_t> counts;
    KeysByRange touched;             // the keys the counts hold, until they are added up
    std::vector<uint32_t> overflow;  // see EntryTrie::countPiece
    void clear() {
        for (uint32_t k : touched.keys) counts[k] = 0;
        listed.clear();
        touched.clear();
        overflow.clear();
    }
};

// A piece lists its keys until its list, with the copy that sorts it, would take half the
// memory of counts of its own, and counts the rest: the counts are a slot per key, fresh pages
// to clear the first time in a process (for the system lexicon, more than a short article takes
// to match) and on every core at once, where the list of an ordinary article's piece holds a
// few keys per character.
size_t mostListed(const EntryTrie& trie) { return trie.keyCount() / 8; }

// A list of one part's own, apart from the others' (see kCacheLine).
template <typename T>
struct alignas(kCacheLine) PartList {
    std::vector<T> items;
};

// Working memory of one thread's matching, kept between calls: the counts are all zero whenever
// no call is running.
struct Scratch {
    LargeVector<uint32_t> counts;
    std::vector<uint32_t> touched;
    std::vector<PieceCounts> pieces;
    std::vector<PartList<uint32_t>> ranges;  // the keys each part's ranges add to touched
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Adds the pieces' counts of the keys in ranges [a, b) to the article's, of keyCount keys,
// appending to touched the keys whose counts leave zero, and leaves the pieces' counts of those
// keys zero. The pieces' counts are read by their touched keys in [a, b), sorted by range like
// their lists: a sweep of a range's counts would read them all for the few a piece of ordinary
// text holds. Room is made in touched first, so that once a count is raised nothing can fail
// before touched names it.
void addRanges(std::span<PieceCounts> pieces, size_t a, size_t b, uint32_t shift, size_t keyCount,
               std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
    const size_t hi = std::min(keyCount, b << shift), lo = std::min(hi, a << shift);
    size_t most = 0;
    for (const PieceCounts& p : pieces)
        most += p.listed.in(a, b).size() + p.touched.in(a, b).size();
    // Whether a key is new is as unforeseeable as the text (in a text dense with entries, about
    // every other key listed): each is written down, and kept if new, in memory kept by the
    // thread, which needs no clearing as touched would.
    const size_t room = std::min(most, hi - lo);
    touched.reserve(touched.size() + room);
    thread_local LargeVector<uint32_t> fresh;
    if (fresh.size() <= room) fresh.resize(room + 1);  // one key past the last new one
    uint32_t* const into = fresh.data();
    size_t kept = 0;
    auto add = [&](std::span<const uint32_t> keys, auto&& countOf) {
        for (const uint32_t k : keys) {
            into[kept] = k;
            kept += counts[k] == 0;
            counts[k] += countOf(k);
        }
    };
    for (PieceCounts& p : pieces) {
        add(p.touched.in(a, b), [&](uint32_t k) { return std::exchange(p.counts[k], 0); });
        for (uint32_t k : p.overflow) {
            if (k >= lo && k < hi) counts[k] += 0xFFFF;
        }
        add(p.listed.in(a, b), [](uint32_t) { return 1u; });
    }
    touched.insert(touched.end(), into, into + kept);
}

// Counts an article in pieces matched at once (see runInParts), split at character starts:
// each piece's walks start in it and read on past its end, so each hit is counted by the one
// piece it starts in. Each piece counts into lists and counts of its own kept by this thread,
// added after, a range of keys per part: even the first, as counting straight into the article's
// counts waits for their cache lines where a list only appends. The long keys are counted over
// the whole article once.
void countInPieces(const EntryTrie& trie, std::string_view article, std::span<uint32_t> counts,
                   std::vector<uint32_t>& touched, size_t window, size_t pieces) {
    Scratch& scratch = threadScratch();
    std::vector<PieceCounts>& all = scratch.pieces;
    if (all.size() < pieces) all.resize(pieces);
    const std::span<PieceCounts> used(all.data(), pieces);
    // Whatever happens below, the pieces' counts are left clear for the next call.
    struct Cleanup {
        std::span<PieceCounts> used;
        ~Cleanup() {
            for (PieceCounts& p : used) p.clear();
        }
    } cleanup{used};

    const uint32_t shift = keyRangeShift(trie.keyCount());
    const std::vector<size_t> bounds = EntryTrie::pieceBounds(article, pieces);
    runInParts(pieces, [&](size_t i) {
        if (i == 0) trie.countLongKeys(article, counts, touched);
        PieceCounts& p = used[i];
        const size_t listed = trie.listPiece(article, bounds[i], bounds[i + 1], p.listed.keys,
                                             mostListed(trie), window);
        if (listed != bounds[i + 1]) {
            if (p.counts.size() < trie.keyCount()) p.counts.resize(trie.keyCount(), 0);
            trie.countPiece(article, listed, bounds[i + 1], p.counts, p.touched.keys, p.overflow,
                            window);
        }
        if (p.listed.keys.size() + p.touched.keys.size() >= kFewestAddedInParts / pieces) {
            p.listed.sort(shift);
            p.touched.sortInPlace(shift);
        }
    });

    // The pieces' counts are zero once added up: only their lists are left to clear.
    auto added = [&] {
        for (PieceCounts& p : used) p.touched.clear();
    };
    // Pieces of an article find about as many keys each: all have sorted theirs, or none.
    const size_t keyCount = trie.keyCount();
    if (!std::all_of(used.begin(), used.end(), [](const PieceCounts& p) {
            return p.listed.inRanges() && p.touched.inRanges();
        })) {
        addRanges(used, 0, kKeyRanges, shift, keyCount, counts, touched);
        added();
        return;
    }
    std::vector<PartList<uint32_t>>& ranges = scratch.ranges;
    if (ranges.size() < pieces) ranges.resize(pieces);
    // A failure here leaves counts raised that no touched key names: all are cleared then.
    try {
        runInParts(pieces, [&](size_t r) {
            ranges[r].items.clear();
            addRanges(used, kKeyRanges * r / pieces, kKeyRanges * (r + 1) / pieces, shift, keyCount,
                      counts, ranges[r].items);
        });
        added();
        for (size_t r = 0; r < pieces; ++r)
            touched.insert(touched.end(), ranges[r].items.begin(), ranges[r].items.end());
    } catch (...) {
        std::fill(counts.begin(), counts.end(), 0);
        touched.clear();
        throw;
    }
}

// Work on this many slots at least is worth a part of its own.
constexpr size_t kFewestSlotsPerPart = 1 << 11;

// How many parts n items go in, of `fewest` items at least, when in pieces at all.
size_t slotPieces(size_t n, bool inPieces, size_t fewest = kFewestSlotsPerPart) {
    return inPieces ? std::clamp<size_t>(n / fewest, 1, partsAtOnce()) : 1;
}

// The slots a report is to append, as (entry, count) pairs: strings are made only for the slots
// themselves, once, and a ranking moves pairs rather than strings.
struct Slots {
    std::vector<uint64_t> found;            // entry << 32 | count, lexicon after lexicon
    std::vector<const LexiconList*> lists;  // the lexicons, in turn
    std::vector<size_t> from;               // where each one's pairs start in found
    std::vector<uint32_t> keys, order;      // the ranking's keys, then each slot's rank
    void clear() {
        found.clear();
        lists.clear();
        from.clear();
    }
};

Slots& threadSlots() {
    thread_local Slots slots;
    return slots;
}

// A part gathers this many keys' entries at least: the parts' lists are read again on the
// calling thread, and fewer keys take less time than starting parts for them.
constexpr size_t kFewestKeysPerGathering = size_t{1} << 14;

// Adds to the slots the entries of the keys found, in list order, each with countOf(j), the
// count of keys[j]: gathered in pieces at once when there are many and inPieces.
template <typename CountOf>
void addFound(const LexiconList& list, std::span<const uint32_t> keys, CountOf&& countOf,
              Slots& into, bool inPieces) {
    // The entries of the keys found, then sorted. Sorting what was found costs its size, where a
    // sweep of a mark per entry would cost the whole list for every article.
    thread_local std::vector<PartList<uint64_t>> table;
    auto& parts = table;  // parts on other threads would find their own by name
    const EntryTrie& trie = list.trie();
    const size_t n = keys.size();
    const size_t pieces = slotPieces(n, inPieces, kFewestKeysPerGathering);
    if (parts.size() < pieces) parts.resize(pieces);
    runInParts(pieces, [&](size_t piece) {
        std::vector<uint64_t>& found = parts[piece].items;
        found.clear();
        const size_t from = n * piece / pieces, to = n * (piece + 1) / pieces;
        // The keys' bounds and entries are sparse in the lexicon's tables: fetched ahead.
        constexpr size_t kAhead = 8;
        for (size_t j = from; j < to; ++j) {
            if (j + 2 * kAhead < to) trie.fetchKeyBounds(keys[j + 2 * kAhead]);
            if (j + kAhead < to) trie.fetchEntriesOfKey(keys[j + kAhead]);
            const uint64_t count = std::min<uint32_t>(countOf(j), INT32_MAX);
            for (uint32_t e : trie.entriesOfKey(keys[j]))
                found.push_back(uint64_t{e} << 32 | count);
        }
    });
    std::vector<uint64_t>& found = parts[0].items;
    for (size_t piece = 1; piece < pieces; ++piece)
        found.insert(found.end(), parts[piece].items.begin(), parts[piece].items.end());
    const size_t at = into.found.size();
    into.lists.push_back(&list);
    into.from.push_back(at);
    into.found.resize(at + found.size());
    sortByHighWord(found, std::span(into.found).subspan(at));
}

// Appends the slots to the table, in their order or ranked: the whole table then ranked as
// RankKeyWordResults ranks it. Their texts are copied in pieces at once when inPieces and there
// are many (tens of thousands take as long as a piece of the walk), read in list order, front to
// back through the lexicon, and each goes to its rank.
void appendSlots(Slots& slots, bool ranked, ResultTable& into, bool inPieces) {
    if (ranked && into.used != 0) {
        // The slots in use are ranked with the new ones, as strings.
        appendSlots(slots, false, into, inPieces);
        RankKeyWordResults(into);
        return;
    }
    const size_t n = slots.found.size();
    if (ranked) {
        slots.keys.resize(n);
        for (size_t k = 0; k < n; ++k)
            slots.keys[k] = INT32_MAX - static_cast<uint32_t>(slots.found[k]);  // largest first
        rankByKey(slots.keys, slots.order);
    }
    const std::span<DotInfo> room = into.room(n);
    const size_t pieces = slotPieces(n, inPieces);
    runInParts(pieces, [&](size_t piece) {
        const size_t from = n * piece / pieces, to = n * (piece + 1) / pieces;
        size_t list =
            std::upper_bound(slots.from.begin(), slots.from.end(), from) - slots.from.begin() - 1;
        // The entries found are sparse in the lexicon, and their ranks scattered: each entry's
        // record, then its text, then its rank's slot are fetched ahead.
        constexpr size_t kAhead = 8;
        auto listAt = [&](size_t k) {  // which lexicon slot k is of, from the current one on
            size_t l = list;
            while (l + 1 < slots.from.size() && slots.from[l + 1] <= k) ++l;
            return l;
        };
        auto entryOf = [&](size_t k) { return static_cast<int32_t>(slots.found[k] >> 32); };
        for (size_t k = from; k < to; ++k) {
            list = listAt(k);
            if (k + 2 * kAhead < to) {
                const size_t ahead = k + 2 * kAhead;
                __builtin_prefetch(&slots.lists[listAt(ahead)]->entries()[entryOf(ahead)]);
            }
            if (k + kAhead < to) {
                const size_t ahead = k + kAhead;
                __builtin_prefetch(slots.lists[listAt(ahead)]->entry(entryOf(ahead)).data());
                if (ranked) __builtin_prefetch(&room[slots.keys[k + kAhead]], 1);
            }
            const uint64_t x = slots.found[k];
            DotInfo& slot = room[ranked ? slots.keys[k] : k];
            slot.KeyWord.assign(slots.lists[list]->entry(entryOf(k)));
            slot.Count = static_cast<int32_t>(static_cast<uint32_t>(x));
        }
    });
    into.used += static_cast<int32_t>(n);
}

// Runs the trie over the article (countKeys fills the scratch's counts and touched keys), then
// adds what it counted to the slots, if any: in pieces at once when the article was matched so.
template <typename CountKeys>
void matchWith(const LexiconList& list, Slots* slots, bool inPieces, CountKeys&& countKeys) {
    Scratch& scratch = threadScratch();
    const EntryTrie& trie = list.trie();
    if (scratch.counts.size() < trie.keyCount()) scratch.counts.resize(trie.keyCount(), 0);
    scratch.touched.clear();

    // Whatever happens below, the counts are left clear for the next call.
    struct Cleanup {
        Scratch& s;
        ~Cleanup() {
            for (uint32_t k : s.touched) s.counts[k] = 0;
        }
    } cleanup{scratch};

    countKeys(scratch.counts, scratch.touched);
    if (slots) {
        const std::span<const uint32_t> touched = scratch.touched;
        const auto countOf = [&](size_t j) {
            constexpr size_t kAhead = 16;  // the counts are as sparse as the keys' bounds
            if (j + kAhead < touched.size())
                __builtin_prefetch(&scratch.counts[touched[j + kAhead]]);
            return scratch.counts[touched[j]];
        };
        addFound(list, touched, countOf, *slots, inPieces);
    }
}

// Whether MatchKeyWords with a table matches the article in pieces, and so reports it in pieces.
bool matchedInPieces(std::string_view article, size_t parallelFrom, size_t besideFrom) {
    return article.size() > std::min(parallelFrom, besideFrom);
}

// MatchKeyWords with a table, adding to the slots.
void matchInto(const LexiconList& list, std::string_view article, Slots& slots, size_t window,
               size_t parallelFrom, size_t besideFrom) {
    const bool inPieces = matchedInPieces(article, parallelFrom, besideFrom);
    matchWith(list, &slots, inPieces,
              [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
                  if (list.trie().keyCount() == 0) {
                      // Nothing to find (no user lexicon, say): not worth starting parts for.
                  } else if (article.size() > parallelFrom) {
                      countInPieces(list.trie(), article, counts, touched, window,
                                    std::max<size_t>(2, partsAtOnce()));
                  } else if (article.size() > besideFrom) {
                      countInPieces(list.trie(), article, counts, touched, window, 2);
                  } else {
                      list.trie().count(article, counts, touched, window);
                  }
              });
}

void addHits(const LexiconHits& hits, Slots& slots, bool inPieces) {
    if (hits.list)
        addFound(
            *hits.list, hits.keys, [&](size_t j) { return hits.counts[j]; }, slots, inPieces);
}

}  // namespace

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   size_t window, size_t parallelFrom, size_t besideFrom) {
    Slots& slots = threadSlots();
    slots.clear();
    matchInto(list, article, slots, window, parallelFrom, besideFrom);
    appendSlots(slots, false, table, matchedInPieces(article, parallelFrom, besideFrom));
}

void MatchRankedKeyWords(std::span<const LexiconList* const> lists, std::string_view article,
                         ResultTable& table, size_t window, size_t parallelFrom,
                         size_t besideFrom) {
    Slots& slots = threadSlots();
    slots.clear();
    for (const LexiconList* list : lists)
        matchInto(*list, article, slots, window, parallelFrom, besideFrom);
    appendSlots(slots, true, table, matchedInPieces(article, parallelFrom, besideFrom));
}

void MatchKeyWords(const LexiconList& list, std::string_view article, ResultTable& table,
                   LexiconHits& hits, size_t window, size_t besideFrom) {
    MatchKeyWords(list, article, hits, window, besideFrom);
    ReportKeyWords(hits, table, article.size() > besideFrom);
}

void MatchKeyWords(const LexiconList& list, std::string_view article, LexiconHits& hits,
                   size_t window, size_t besideFrom) {
    hits.list = &list;
    hits.hits.clear();
    hits.keys.clear();
    hits.counts.clear();
    matchWith(
        list, nullptr, false, [&](std::span<uint32_t> counts, std::vector<uint32_t>& touched) {
            list.trie().walk(article, counts, touched, hits.hits, hits.codes, window, besideFrom);
            hits.keys = touched;
            hits.counts.reserve(touched.size());
            for (uint32_t k : touched) hits.counts.push_back(counts[k]);
        });
}

void ReportKeyWords(const LexiconHits& hits, ResultTable& table, bool inPieces) {
    Slots& slots = threadSlots();
    slots.clear();
    addHits(hits, slots, inPieces);
    appendSlots(slots, false, table, inPieces);
}

void ReportRankedKeyWords(std::span<const LexiconHits* const> hits, ResultTable& table,
                          bool inPieces) {
    Slots& slots = threadSlots();
    slots.clear();
    for (const LexiconHits* h : hits) {
        if (h) addHits(*h, slots, inPieces);
    }
    appendSlots(slots, true, table, inPieces);
}

}  // namespace lumrask
