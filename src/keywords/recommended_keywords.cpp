#include "keywords/recommended_keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <unordered_set>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumrask {

namespace {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// What a single byte is to Latin terms, ASCII runs and density, looked up rather than compared.
enum : uint8_t { kLetter = 1, kDigit = 2, kJoiner = 4, kBlank = 8 };
constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> c{};
    for (int b = 'a'; b <= 'z'; ++b) c[b] = c[b - 'a' + 'A'] = kLetter;
    for (int b = '0'; b <= '9'; ++b) c[b] = kDigit;
    for (const char b : {'+', '-', '_', '.'}) c[static_cast<unsigned char>(b)] = kJoiner;
    for (const char b : {' ', '\t', '\n', '\v', '\f', '\r'}) c[static_cast<unsigned char>(b)] = kBlank;
    return c;
}();
inline bool isLetter(unsigned char b) { return kByteClass[b] & kLetter; }
inline bool isAlnum(unsigned char b) { return kByteClass[b] & (kLetter | kDigit); }
inline bool isJoiner(unsigned char b) { return kByteClass[b] & kJoiner; }
inline bool isLatin(unsigned char b) { return kByteClass[b] & (kLetter | kDigit | kJoiner); }
inline bool isBlankByte(unsigned char b) { return kByteClass[b] & kBlank; }
inline char foldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr uint32_t kIdeographicSpace = 0xA1A1;

// Counts Latin terms by their case-folded text, in an open-addressing table: an article of
// program documentation holds tens of thousands of them.
class LatinTermCounter {
  public:
    void add(std::string_view spelling) {
        if (terms_.size() * 2 >= slots_.size()) grow();
        const uint64_t mask = slots_.size() - 1;
        for (uint64_t at = hashFolded(spelling) & mask;; at = (at + 1) & mask) {
            const uint32_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = static_cast<uint32_t>(terms_.size() + 1);
                Term& t = terms_.emplace_back();
                t.folded.resize(spelling.size());
                std::transform(spelling.begin(), spelling.end(), t.folded.begin(), foldByte);
                t.spellings.push_back({std::string(spelling), 1});
                t.count = 1;
                return;
            }
            Term& t = terms_[slot - 1];
            if (!sameFolded(t.folded, spelling)) continue;
            ++t.count;
            auto same = std::find_if(t.spellings.begin(), t.spellings.end(),
                                     [&](const Spelling& s) { return s.text == spelling; });
            if (same == t.spellings.end()) {
                t.spellings.push_back({std::string(spelling), 1});
            } else {
                ++same->count;
            }
            return;
        }
    }

    // In the order first seen, each in its most frequent spelling.
    std::vector<LatinTerm> terms() && {
        std::vector<LatinTerm> result;
        result.reserve(terms_.size());
        for (Term& t : terms_) {
            auto best = std::max_element(
                t.spellings.begin(), t.spellings.end(),
                [](const Spelling& a, const Spelling& b) { return a.count < b.count; });
            result.push_back({std::move(best->text), t.count});
        }
        return result;
    }

  private:
    struct Spelling {
        std::string text;
        int32_t count;
    };
    struct Term {
        std::string folded;
        std::vector<Spelling> spellings;  // in the order seen
        int32_t count = 0;
    };

    static uint64_t hashFolded(std::string_view s) {
        uint64_t h = 0xCBF29CE484222325ull;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(foldByte(c))) * 0x100000001B3ull;
        return h ^ h >> 32;
    }
    static bool sameFolded(const std::string& folded, std::string_view s) {
        if (folded.size() != s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (folded[i] != foldByte(s[i])) return false;
        }
        return true;
    }
    void grow() {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
        const uint64_t mask = slots_.size() - 1;
        for (uint32_t i = 0; i < terms_.size(); ++i) {
            uint64_t at = hashFolded(terms_[i].folded) & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = i + 1;
        }
    }

    std::vector<Term> terms_;
    std::vector<uint32_t> slots_;  // term + 1, 0 for none
};

// Sorts items by keys of `digits` digits of 11 bits (digit(item, d) is digit d, least
// significant first), keeping the order of equal ones: a pass per digit, less the digits that
// are the same in every item. Tens of thousands of keywords sort so in a fraction of a
// comparison sort's time.
template <typename T, typename Digit>
void radixSort(std::vector<T>& items, unsigned digits, Digit digit) {
    constexpr size_t kValues = 1 << 11;
    if (items.size() < 2) return;
    std::vector<std::array<uint32_t, kValues>> histogram(digits);
    for (const T& item : items) {
        for (unsigned d = 0; d < digits; ++d) ++histogram[d][digit(item, d)];
    }
    thread_local std::vector<T> sorted;
    sorted.resize(items.size());
    for (unsigned d = 0; d < digits; ++d) {
        auto& count = histogram[d];
        if (count[digit(items[0], d)] == items.size()) continue;
        uint32_t at = 0;
        for (uint32_t& c : count) at += std::exchange(c, at);
        for (const T& item : items) sorted[count[digit(item, d)]++] = item;
        items.swap(sorted);
    }
}

// Digit d of 11 bits of a number of 128 bits, high << 64 | low.
inline uint32_t digitOf(uint64_t high, uint64_t low, unsigned d) {
    const unsigned shift = 11 * d;
    uint64_t bits;
    if (shift >= 64) {
        bits = high >> (shift - 64);
    } else {
        bits = low >> shift;
        if (shift > 64 - 11) bits |= high << (64 - shift);
    }
    return static_cast<uint32_t>(bits) & 0x7FF;
}

// What the segmentation keeps per key found, together: the hits of tens of thousands of keys
// reach all over the table.
struct KeyState {
    float weight = 0;  // log probability
    uint32_t standalone = 0;
    uint32_t count = 0;  // occurrences
    // Not bytes: stores of bytes may alias anything, and would have the segmentation read its
    // tables' addresses again after each.
    uint16_t length = 0;  // in characters, once it was seen
    uint16_t ascii = 0;   // its text is ASCII
    uint16_t alone = 0;   // as a lone word: 0 not yet seen, 1 it loses, 2 it wins
};

// Per key found, by the key's place in LexiconHits::keys.
struct FoundKeys {
    std::vector<KeyState> keys;
    std::vector<uint64_t> byEntry;  // entry << 32 | place, by entry
    std::vector<int32_t> twin;      // user keys: the system's key of the same text, or -1

    void reset(size_t count, bool user) {
        keys.assign(count, {});
        if (user) twin.assign(count, -1);
    }
};

// The last edge of a cell's best path: 0 for a character or an ASCII run, else the lexicon
// (kSystemEdge, kUserEdge) with the key's place among the keys found.
constexpr uint32_t kEdgeShift = 30;
constexpr uint32_t kSystemEdge = 1u << kEdgeShift;
constexpr uint32_t kUserEdge = 2u << kEdgeShift;
constexpr uint32_t kPlaceMask = kSystemEdge - 1;

// One lexicon's hits, as the segmentation consumes them.
struct HitStream {
    const EntryTrie::Hit* next = nullptr;
    const EntryTrie::Hit* end = nullptr;
    FoundKeys* found = nullptr;
    uint32_t edge = 0;

    uint64_t nextStart() const { return next != end ? next->start : kNever; }
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
};

// A run of ASCII letters and digits, two characters or more: a word of its own to the
// segmentation, which no lexicon word may start inside of without paying for it.
struct AsciiRun {
    uint32_t start;
    uint32_t end;
};

// What the characters give besides the hits: the Latin terms and the ASCII runs. Returns the
// number of characters that are not blank.
uint64_t scanCharacters(std::span<const uint16_t> codes, LatinTermCounter& latin,
                        std::vector<AsciiRun>& runs) {
    auto byteOf = [&](size_t p) { return static_cast<unsigned char>(codes[p] >> 8); };
    auto isAsciiLatin = [&](size_t p) { return codes[p] < 0x8000 && isLatin(byteOf(p)); };
    uint64_t blanks = 0;
    std::string spelling;
    const size_t n = codes.size();
    for (size_t p = 0; p < n;) {
        // Double-byte characters (and single bytes past ASCII) first: most of the article.
#if defined(__SSE2__)
        for (; p + 8 <= n; p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes.data() + p));
            const auto ascii = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpgt_epi16(v, _mm_set1_epi16(-1))));
            auto spaces = static_cast<uint32_t>(_mm_movemask_epi8(
                _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<int16_t>(kIdeographicSpace)))));
            if (ascii != 0) spaces &= (ascii & (0u - ascii)) - 1;  // those before the first ASCII
            if (spaces != 0) [[unlikely]]
                blanks += static_cast<uint64_t>(std::popcount(spaces)) / 2;
            if (ascii != 0) {
                p += static_cast<size_t>(std::countr_zero(ascii)) / 2;
                break;
            }
        }
#endif
        while (p < n && codes[p] >= 0x8000) blanks += codes[p++] == kIdeographicSpace;
        if (p == n) break;
        if (!isLatin(byteOf(p))) {
            blanks += isBlankByte(byteOf(p));
            ++p;
            continue;
        }
        size_t end = p + 1;
        while (end < n && isAsciiLatin(end)) ++end;
        for (size_t q = p; q < end;) {
            if (!isAlnum(byteOf(q))) {
                ++q;
                continue;
            }
            size_t r = q + 1;
            while (r < end && isAlnum(byteOf(r))) ++r;
            if (r - q > 1) runs.push_back({static_cast<uint32_t>(q), static_cast<uint32_t>(r)});
            q = r;
        }
        size_t first = p, stop = end;
        while (first < stop && isJoiner(byteOf(first))) ++first;
        while (stop > first && isJoiner(byteOf(stop - 1))) --stop;
        if (stop - first >= 2 && isLetter(byteOf(first))) {
            spelling.clear();
            for (size_t q = first; q < stop; ++q) spelling += static_cast<char>(byteOf(q));
            latin.add(spelling);
        }
        p = end;
    }
    return n - blanks;
}

// The best path through the graph of the article: the words of the lexicons on it counted as
// standalone.
//
// Only hits and ASCII runs give a character a choice: characters that no such edge crosses are
// single characters whatever the path. So the path is found a cluster at a time, a cluster
// being edges that overlap, and the characters between clusters are never looked at. Each
// cluster's best path starts from a score of 0, so what it comes to depends on that cluster
// alone. A cluster of one hit, the commonest kind, is its word when the word is at least as
// probable as its characters one by one: that holds wherever the word stands alone, so it is
// worked out once per key. Other clusters go character by character, choosing by arithmetic
// rather than by branches, which the text would make unpredictable.
void segment(std::span<const uint16_t> codes, const WordStatistics& statistics,
             HitStream (&streams)[2], std::span<const AsciiRun> runs) {
    // The best path to a cell, back to its last word of a lexicon: link << 32 | edge. When the
    // path ends in such a word, edge says which and link is the cell where it starts; when it
    // ends in a fall-back, edge is 0 and link is the cell where its last word of a lexicon ends
    // (0: none). So going back along the path takes a step per word of the lexicons only.
    struct Cell {
        double best;  // -infinity outside the open cluster
        uint64_t back;
    };
    auto back = [](uint32_t link, uint32_t edge) { return uint64_t{link} << 32 | edge; };
    // Takes the candidate when it is better; the first of equal ones stays.
    auto choose = [](Cell& c, double candidate, uint64_t candidateBack) {
        const uint64_t better = uint64_t{0} - static_cast<uint64_t>(candidate > c.best);
        c.back ^= (c.back ^ candidateBack) & better;
        c.best = std::max(c.best, candidate);
    };
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    thread_local std::vector<Cell> buffer;
    if (buffer.size() < 1024) buffer.assign(1024, {kNone, 0});
    Cell* cells = buffer.data();
    size_t capacity = buffer.size();
    // Cells take the next kRoom characters of any hit without a check.
    constexpr size_t kRoom = EntryTrie::kLongestWalk + 1;
    auto makeRoom = [&](size_t at) {
        if (at + kRoom < capacity) [[likely]]
            return;
        buffer.resize(std::max(at + kRoom + 1, capacity * 2), {kNone, 0});
        cells = buffer.data();
        capacity = buffer.size();
    };
    KeyState* keysOf[3] = {};  // by edge
    for (HitStream& stream : streams) {
        if (stream.found) keysOf[stream.edge >> kEdgeShift] = stream.found->keys.data();
    }
    const double unknown = statistics.weightOf(1);
    auto characterWeight = [&](size_t p) {
        return statistics.characterWeight(static_cast<uint16_t>(codes[p]));
    };
    // Marks a found key whose text is ASCII, from one of its hits.
    auto markAscii = [&](KeyState& key, const EntryTrie::Hit& h) {
        if (codes[h.start] < 0x8000 && !key.ascii) {
            key.ascii = std::all_of(codes.begin() + h.start,
                                               codes.begin() + h.start + h.length,
                                               [](uint16_t c) { return c < 0x8000; });
        }
    };

    const AsciiRun* run = runs.data();
    const AsciiRun* const runsEnd = runs.data() + runs.size();
    auto nextRun = [&] { return run != runsEnd ? uint64_t{run->start} : HitStream::kNever; };
    for (;;) {
        const uint64_t at = std::min({streams[0].nextStart(), streams[1].nextStart(), nextRun()});
        if (at == HitStream::kNever) break;

        // A lone hit: nothing else starts before it ends.
        if (nextRun() != at) {
            HitStream& stream = streams[0].nextStart() == at ? streams[0] : streams[1];
            const HitStream& other = &stream == &streams[0] ? streams[1] : streams[0];
            const EntryTrie::Hit& h = *stream.next;
            const uint64_t following =
                std::min({stream.next + 1 != stream.end ? uint64_t{stream.next[1].start}
                                                        : HitStream::kNever,
                          other.nextStart(), nextRun()});
            if (following >= at + h.length) {
                KeyState& key = stream.found->keys[h.found];
                if (key.alone == 0) {
                    double characters = 0;
                    for (size_t p = at; p < at + h.length; ++p) characters += characterWeight(p);
                    key.alone = characters > key.weight ? 1 : 2;
                }
                key.standalone += key.alone - 1u;
                key.length = static_cast<uint16_t>(h.length);
                markAscii(key, h);
                ++stream.next;
                continue;
            }
        } else if (run + 1 == runsEnd || run[1].start >= run->end) {
            // A lone ASCII run holds no word of the lexicons.
            if (std::min(streams[0].nextStart(), streams[1].nextStart()) >= run->end) {
                ++run;
                continue;
            }
        }

        // A cluster, from `at` to where no edge crosses.
        const uint64_t base = at;
        uint64_t reach = at;
        double score = 0;  // of the best path to the character
        cells[0] = {0, 0};
        for (uint64_t p = at; p == at || p < reach; ++p) {
            const auto from = static_cast<uint32_t>(p - base);
            makeRoom(from);
            for (HitStream& stream : streams) {
                for (; stream.next != stream.end && stream.next->start == p; ++stream.next) {
                    const EntryTrie::Hit& h = *stream.next;
                    KeyState& key = stream.found->keys[h.found];
                    choose(cells[from + h.length], score + key.weight,
                           back(from, stream.edge | h.found));
                    reach = std::max(reach, p + h.length);
                    key.length = static_cast<uint16_t>(h.length);
                    markAscii(key, h);
                }
            }
            // The cell of the last word of a lexicon on the best path to here.
            const uint64_t here = cells[from].back;
            const uint32_t lastWord =
                static_cast<uint32_t>(here) != 0 ? from : static_cast<uint32_t>(here >> 32);
            for (; run != runsEnd && run->start == p; ++run) {
                makeRoom(run->end - base);
                choose(cells[run->end - base], score + unknown, back(lastWord, 0));
                reach = std::max<uint64_t>(reach, run->end);
            }
            // The character itself is the last edge into the next cell, whose best score is
            // then known: it is carried on in a register rather than read back.
            Cell& next = cells[from + 1];
            choose(next, score + characterWeight(p), back(lastWord, 0));
            score = next.best;
            reach = std::max(reach, p + 1);
        }
        const auto end = static_cast<size_t>(reach - base);
        auto lastWordOf = [&](size_t cell) {
            const uint64_t b = cells[cell].back;
            return static_cast<uint32_t>(b) != 0 ? cell : static_cast<size_t>(b >> 32);
        };
        for (size_t cell = lastWordOf(end); cell > 0;) {
            const uint64_t b = cells[cell].back;
            const auto from = static_cast<size_t>(b >> 32);
            const auto edge = static_cast<uint32_t>(b);
            ++keysOf[edge >> kEdgeShift][edge & kPlaceMask].standalone;
            cell = lastWordOf(from);
        }
        for (size_t cell = 0; cell <= end; ++cell) cells[cell].best = kNone;
    }
}

// Folds ASCII capitals (the text has no double-byte characters).
std::string lowerAscii(std::string_view s) {
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(), foldByte);
    return lower;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

uint64_t characterCount(std::string_view s) {
    uint64_t n = 0;
    for (size_t i = 0; i < s.size(); ++i, ++n) {
        if (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return n;
}

// A row's place in the ranking as two numbers that sort ascending: the weight, largest first,
// then the count, largest first, then the row (rows are made in the extraction's order).
struct RankKey {
    uint64_t weight;
    uint64_t countAndRow;

    bool operator<(const RankKey& o) const {
        return weight != o.weight ? weight < o.weight : countAndRow < o.countAndRow;
    }
    uint32_t row() const { return static_cast<uint32_t>(countAndRow); }
};

RankKey rankKey(const RecommendedKeyword& r, size_t row) {
    // Non-negative doubles order as their bit patterns do (+ 0.0 makes -0 into 0).
    const auto weight = std::bit_cast<uint64_t>(r.weight + 0.0);
    const auto count = static_cast<uint64_t>(INT32_MAX - r.count);
    return {~weight, count << 32 | row};
}

}  // namespace

KeywordModel KeywordModel::builtIn() {
    return {WordStatistics::builtIn(), IdfTable::builtIn(), StopWords::builtIn()};
}

std::vector<LatinTerm> findLatinTerms(std::string_view article) {
    LargeVector<uint16_t> codes;
    decodeCharacters(article, codes);
    LatinTermCounter counter;
    std::vector<AsciiRun> runs;
    scanCharacters(codes, counter, runs);
    return std::move(counter).terms();
}

std::vector<RecommendedKeyword> recommendKeywords(std::string_view article,
                                                  const LexiconHits* system,
                                                  const LexiconHits* user,
                                                  const KeywordModel& model, size_t top) {
    const WordStatistics& statistics = model.statistics;
    thread_local FoundKeys foundOf[2];
    const LexiconHits* hitsOf[2] = {system, user};
    const auto userWeight = static_cast<float>(statistics.weightOf(
        static_cast<uint64_t>(std::max(1.0, statistics.total() * kUserEntryShare))));
    HitStream streams[2];
    for (int i = 0; i < 2; ++i) {
        const LexiconHits* hits = hitsOf[i];
        if (!hits) continue;
        FoundKeys& found = foundOf[i];
        found.reset(hits->keys.size(), i == 1);
        for (size_t n = 0; n < hits->keys.size(); ++n) found.keys[n].count = hits->counts[n];
        // The keys in the order of their entries, so that what is looked up per entry is read
        // from front to back.
        const EntryTrie& trie = hits->list->trie();
        found.byEntry.resize(hits->keys.size());
        for (size_t n = 0; n < hits->keys.size(); ++n)
            found.byEntry[n] = uint64_t{trie.entriesOfKey(hits->keys[n])[0]} << 32 | n;
        radixSort(found.byEntry, 3, [](uint64_t x, unsigned d) { return digitOf(0, x >> 32, d); });
        if (i == 0) {
            for (const uint64_t x : found.byEntry) {
                const auto e = static_cast<uint32_t>(x >> 32);
                found.keys[static_cast<uint32_t>(x)].weight =
                    e < statistics.entryCount() ? statistics.entryWeight(e)
                                                : static_cast<float>(statistics.weightOf(0));
            }
        } else {
            for (KeyState& key : found.keys) key.weight = userWeight;
        }
        streams[i] = {hits->hits.data(), hits->hits.data() + hits->hits.size(), &found,
                      i == 0 ? kSystemEdge : kUserEdge};
    }

    // A user key of the same text as a system key hits wherever that one does: it is the same
    // keyword, and weighs as the more probable of the two.
    if (system && user) {
        const auto& s = system->hits;
        const auto& u = user->hits;
        FoundKeys& userFound = foundOf[1];
        for (size_t i = 0, j = 0; i < s.size() && j < u.size();) {
            if (s[i].start != u[j].start || s[i].length != u[j].length) {
                (s[i].start < u[j].start || (s[i].start == u[j].start && s[i].length < u[j].length))
                    ? ++i
                    : ++j;
                continue;
            }
            if (userFound.twin[u[j].found] < 0) {
                userFound.twin[u[j].found] = static_cast<int32_t>(s[i].found);
                float& weight = userFound.keys[u[j].found].weight;
                weight = std::max(weight, foundOf[0].keys[s[i].found].weight);
            }
            ++i;
            ++j;
        }
    }

    // The article's characters as the walks decoded them, or decoded here when no lexicon was
    // walked.
    const LargeVector<uint16_t>* codes = nullptr;
    for (const LexiconHits* hits : hitsOf) {
        if (!codes && hits && !hits->codes.empty()) codes = &hits->codes;
    }
    thread_local LargeVector<uint16_t> decoded;
    if (!codes) {
        decodeCharacters(article, decoded);
        codes = &decoded;
    }
    LatinTermCounter latin;
    thread_local std::vector<AsciiRun> runs;
    runs.clear();
    const double characters =
        static_cast<double>(std::max<uint64_t>(scanCharacters(*codes, latin, runs), 1));
    segment(*codes, statistics, streams, runs);

    if (system && user) {
        FoundKeys& userFound = foundOf[1];
        FoundKeys& systemFound = foundOf[0];
        for (size_t n = 0; n < userFound.twin.size(); ++n) {
            const int32_t t = userFound.twin[n];
            if (t < 0) continue;
            KeyState& merged = systemFound.keys[static_cast<size_t>(t)];
            merged.standalone = static_cast<uint32_t>(std::min<uint64_t>(
                uint64_t{merged.standalone} + userFound.keys[n].standalone, uint32_t{INT32_MAX}));
        }
    }

    std::vector<RecommendedKeyword> rows;
    std::vector<RankKey> ranked;
    const size_t keysFound =
        (system ? system->keys.size() : 0) + (user ? user->keys.size() : 0);
    rows.reserve(keysFound);
    ranked.reserve(keysFound);
    std::unordered_set<std::string> asciiKeywords;  // folded, so that Latin terms repeat none
    for (uint32_t i = 0; i < 2; ++i) {
        const LexiconHits* hits = hitsOf[i];
        if (!hits) continue;
        const FoundKeys& found = foundOf[i];
        const LexiconList& list = *hits->list;
        const EntryTrie& trie = list.trie();
        auto entryOf = [&](size_t n) { return trie.entriesOfKey(hits->keys[n])[0]; };
        // The keys too long to be walked come first, without hits: words wherever they occur.
        size_t unwalked = 0;
        while (unwalked < hits->keys.size() &&
               characterCount(list.entry(static_cast<int32_t>(entryOf(unwalked)))) >
                   EntryTrie::kLongestWalk) {
            ++unwalked;
        }
        // The keys that make rows, then their texts: reading texts from all over the lexicon
        // goes faster a few at a time, in a loop that does nothing else.
        struct Candidate {
            uint32_t entry;
            uint32_t count;
            uint32_t standalone;
            uint32_t length;
            std::string_view text;
        };
        thread_local std::vector<Candidate> candidates;
        candidates.clear();
        for (const uint64_t x : found.byEntry) {
            const auto n = static_cast<uint32_t>(x);
            if (i == 1 && system && found.twin[n] >= 0) continue;  // in the system's row
            const bool walked = n >= unwalked;
            const auto e = static_cast<uint32_t>(x >> 32);
            const KeyState& key = found.keys[n];
            if (walked ? key.ascii != 0 : isAscii(list.entry(static_cast<int32_t>(e))))
                asciiKeywords.insert(lowerAscii(list.entry(static_cast<int32_t>(e))));
            if (walked && key.standalone == 0) continue;
            candidates.push_back({e, key.count, walked ? key.standalone : key.count,
                                  walked ? key.length : 0u, {}});
        }
        for (Candidate& c : candidates) {
            c.text = list.entry(static_cast<int32_t>(c.entry));
            if (c.length == 0) c.length = static_cast<uint32_t>(characterCount(c.text));
        }
        constexpr size_t kAhead = 8;
        for (size_t j = 0; j < candidates.size(); ++j) {
            if (j + kAhead < candidates.size())
                __builtin_prefetch(candidates[j + kAhead].text.data());
            const Candidate& c = candidates[j];
            if (model.stopWords.contains(c.text)) continue;
            const auto count = static_cast<int32_t>(std::min<uint32_t>(c.count, INT32_MAX));
            RecommendedKeyword& row = rows.emplace_back();
            row.keyword.assign(c.text);
            row.count = count;
            row.standalone = static_cast<int32_t>(std::min<uint32_t>(c.standalone, INT32_MAX));
            row.density = 100.0 * count * static_cast<double>(c.length) / characters;
            row.weight = model.idf.idf(c.text, i == 0 ? int64_t{c.entry} : -1) * row.standalone;
            ranked.push_back(rankKey(row, rows.size() - 1));
        }
    }

    for (LatinTerm& term : std::move(latin).terms()) {
        if (term.count < 2) continue;
        const std::string folded = lowerAscii(term.spelling);
        if (asciiKeywords.contains(folded)) continue;
        if (model.stopWords.contains(term.spelling)) continue;
        RecommendedKeyword& row = rows.emplace_back();
        row.density = 100.0 * term.count * static_cast<double>(term.spelling.size()) / characters;
        row.weight = term.count * model.idf.idf(folded, -1);
        row.keyword = std::move(term.spelling);
        row.count = term.count;
        row.standalone = term.count;
        ranked.push_back(rankKey(row, rows.size() - 1));
    }

    if (top != 0 && top < ranked.size()) {
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(top),
                          ranked.end());
        ranked.resize(top);
    } else {
        radixSort(ranked, 12, [](const RankKey& k, unsigned d) {
            return digitOf(k.weight, k.countAndRow, d);
        });
    }
    std::vector<RecommendedKeyword> result;
    result.reserve(ranked.size());
    for (const RankKey& r : ranked) result.push_back(std::move(rows[r.row()]));
    return result;
}

}  // namespace lumrask
