#include "keywords/recommended_keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <unordered_set>
#include <utility>

namespace lumrask {

namespace {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool isLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
inline bool isAlnum(unsigned char b) { return isLetter(b) || (b >= '0' && b <= '9'); }
inline bool isJoiner(unsigned char b) { return b == '+' || b == '-' || b == '_' || b == '.'; }
inline bool isLatin(unsigned char b) { return isAlnum(b) || isJoiner(b); }
inline bool isBlankByte(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }
inline char foldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr uint32_t kIdeographicSpace = 0xA1A1;

// The run of Latin bytes from pos, and the term in it: the run without its joiners at either
// end, when that starts with a letter and has two characters or more.
struct LatinRun {
    size_t end;
    std::string_view term;
};

LatinRun latinRunAt(std::string_view article, size_t pos) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    size_t end = pos;
    while (end < article.size() && isLatin(bytes[end])) ++end;
    size_t first = pos, stop = end;
    while (first < stop && isJoiner(bytes[first])) ++first;
    while (stop > first && isJoiner(bytes[stop - 1])) --stop;
    if (stop - first < 2 || !isLetter(bytes[first])) return {end, {}};
    return {end, article.substr(first, stop - first)};
}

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

// Sorts items by their keys of `bytes` bytes (digit(item, b) is byte b, least significant
// first), keeping the order of equal ones: a pass per byte, less the bytes that are the same in
// every item. Tens of thousands of keywords sort so in a fraction of a comparison sort's time.
template <typename T, typename Digit>
void radixSort(std::vector<T>& items, unsigned bytes, Digit digit) {
    if (items.size() < 2) return;
    std::vector<std::array<uint32_t, 256>> histogram(bytes);
    for (const T& item : items) {
        for (unsigned b = 0; b < bytes; ++b) ++histogram[b][digit(item, b)];
    }
    std::vector<T> sorted(items.size());
    for (unsigned b = 0; b < bytes; ++b) {
        auto& count = histogram[b];
        if (std::find(count.begin(), count.end(), items.size()) != count.end()) continue;
        uint32_t at = 0;
        for (uint32_t& c : count) at += std::exchange(c, at);
        for (const T& item : items) sorted[count[digit(item, b)]++] = item;
        items.swap(sorted);
    }
}

// What the segmentation keeps per key found, by the key's place in LexiconHits::keys.
struct FoundKeys {
    std::vector<uint64_t> byEntry;  // entry << 32 | place, by entry
    std::vector<float> weight;      // log probability
    std::vector<uint32_t> standalone;
    std::vector<uint8_t> length;  // in characters, once it was a word
    std::vector<uint8_t> ascii;   // its text is ASCII
    std::vector<int32_t> twin;    // user keys: the system's key of the same text, or -1

    void reset(size_t keys, bool user) {
        weight.resize(keys);
        standalone.assign(keys, 0);
        length.assign(keys, 0);
        ascii.assign(keys, 0);
        if (user) twin.assign(keys, -1);
    }
};

static_assert(EntryTrie::kLongestWalk <= std::numeric_limits<uint8_t>::max());

// The last edge of a cell's best path: 0 for a character or an ASCII run, else the lexicon
// (kSystemEdge, kUserEdge) with the key's place among the keys found.
constexpr uint32_t kEdgeShift = 30;
constexpr uint32_t kSystemEdge = 1u << kEdgeShift;
constexpr uint32_t kUserEdge = 2u << kEdgeShift;
constexpr uint32_t kPlaceMask = kSystemEdge - 1;

// One lexicon's hits, as the scan consumes them.
struct HitStream {
    const EntryTrie::Hit* next = nullptr;
    const EntryTrie::Hit* end = nullptr;
    FoundKeys* found = nullptr;
    uint32_t edge = 0;

    uint64_t nextStart() const {
        return next != end ? next->start : std::numeric_limits<uint64_t>::max();
    }
};

// The best path through the graph of the article, and what the scan of its characters gives
// besides: the characters that are not blank, the Latin terms.
//
// Only hits and ASCII runs give a character a choice: a stretch of characters that no such
// edge crosses is single characters whatever the path. So the path is found a cluster at a
// time, a cluster being a run of edges that overlap, and between clusters the scan only reads
// characters. Each cluster's best path starts from a score of 0, so what it comes to depends on
// that cluster alone. Where the next character would go each way depends on the text, the
// steps choose by arithmetic rather than by branches. Returns the number of characters that
// are not blank.
uint64_t segment(std::string_view article, const WordStatistics& statistics,
                 HitStream (&streams)[2], LatinTermCounter& latin) {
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
    // Cells take the next `room` characters of any edge without a check.
    constexpr size_t kRoom = EntryTrie::kLongestWalk + 1;
    auto makeRoom = [&](size_t at) {
        if (at + kRoom < capacity) [[likely]]
            return;
        buffer.resize(std::max(at + kRoom + 1, capacity * 2), {kNone, 0});
        cells = buffer.data();
        capacity = buffer.size();
    };
    // Per lexicon, by edge, the standalone counts and lengths.
    uint32_t* standalone[3] = {};
    uint8_t* lengthOf[3] = {};
    for (HitStream& stream : streams) {
        if (!stream.found) continue;
        standalone[stream.edge >> kEdgeShift] = stream.found->standalone.data();
        lengthOf[stream.edge >> kEdgeShift] = stream.found->length.data();
    }

    bool open = false;   // a cluster is open, from base to reach
    uint64_t base = 0;   // its first character
    uint64_t reach = 0;  // the farthest end of its edges so far
    double score = 0;    // of the best path to the character, in an open cluster

    auto relax = [&](uint64_t to, double candidate, uint32_t link, uint32_t edge) {
        choose(cells[to - base], candidate, back(link, edge));
        reach = std::max(reach, to);
    };
    // The cell of the last word of a lexicon on the best path to the final cell `at`.
    auto lastWord = [&](size_t at) {
        const uint64_t b = cells[at].back;
        return static_cast<uint32_t>(b) != 0 ? at : static_cast<size_t>(b >> 32);
    };
    auto settle = [&] {
        const auto end = static_cast<size_t>(reach - base);
        for (size_t at = lastWord(end); at > 0;) {
            const uint64_t b = cells[at].back;
            const auto from = static_cast<size_t>(b >> 32);
            const auto edge = static_cast<uint32_t>(b);
            const uint32_t lexicon = edge >> kEdgeShift, place = edge & kPlaceMask;
            ++standalone[lexicon][place];
            lengthOf[lexicon][place] = static_cast<uint8_t>(at - from);
            at = lastWord(from);
        }
        for (size_t at = 0; at <= end; ++at) cells[at].best = kNone;
        open = false;
    };

    const double unknown = statistics.weightOf(1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    uint64_t nextHit = std::min(streams[0].nextStart(), streams[1].nextStart());
    uint64_t runEnd = 0;  // of the ASCII run the character is in
    size_t termEnd = 0;   // of the Latin run the byte is in
    uint64_t nonBlank = 0;
    uint64_t p = 0;

    // Most clusters are one hit of double-byte characters: its word wins unless the characters
    // are more probable, added up as the steps below would. Takes such a cluster whole from pos
    // and moves past it, or says it is not one.
    auto loneWord = [&](size_t& pos) {
        HitStream& stream = streams[0].nextStart() == p ? streams[0] : streams[1];
        const HitStream& other = &stream == &streams[0] ? streams[1] : streams[0];
        const EntryTrie::Hit& h = *stream.next;
        const uint64_t following =
            std::min(stream.next + 1 != stream.end ? uint64_t{stream.next[1].start}
                                                   : std::numeric_limits<uint64_t>::max(),
                     other.nextStart());
        if (following < p + h.length || pos + 2 * size_t{h.length} > size) return false;
        double characters = 0;
        uint32_t blanks = 0;
        for (size_t q = pos; q < pos + 2 * size_t{h.length}; q += 2) {
            if (!isLeadByte(bytes[q])) return false;
            const uint32_t code = uint32_t{bytes[q]} << 8 | bytes[q + 1];
            characters += statistics.characterWeight(static_cast<uint16_t>(code));
            blanks += code == kIdeographicSpace;
        }
        if (!(characters > stream.found->weight[h.found])) {
            ++stream.found->standalone[h.found];
            stream.found->length[h.found] = static_cast<uint8_t>(h.length);
        }
        nonBlank += h.length - blanks;
        pos += 2 * size_t{h.length};
        p += h.length - 1;
        ++stream.next;
        nextHit = following;
        return true;
    };

    for (size_t pos = 0; pos < size; ++p) {
        if (open && p == reach) settle();
        if (!open) {
            // Between clusters, the double-byte characters before the next hit only count.
            while (p < nextHit && pos + 1 < size && isLeadByte(bytes[pos])) {
                nonBlank += bytes[pos] != 0xA1 || bytes[pos + 1] != 0xA1;
                pos += 2;
                ++p;
            }
            if (pos == size) break;
            if (p == nextHit && loneWord(pos)) continue;
        }
        const unsigned char b = bytes[pos];
        uint32_t code;
        size_t length;
        uint64_t runTo = 0;  // where the ASCII run starting here ends, or 0
        if (isLeadByte(b) && pos + 1 < size) [[likely]] {
            code = uint32_t{b} << 8 | bytes[pos + 1];
            length = 2;
            nonBlank += code != kIdeographicSpace;
        } else {
            code = uint32_t{b} << 8;
            length = 1;
            if (isLatin(b)) {
                if (pos >= termEnd) {
                    const LatinRun run = latinRunAt(article, pos);
                    termEnd = run.end;
                    if (!run.term.empty()) latin.add(run.term);
                    // A run of single bytes, none blank: when no hit starts in it and no
                    // cluster reaches into it, its words are not the lexicons'.
                    const size_t n = run.end - pos;
                    if (!open && nextHit >= p + n) {
                        nonBlank += n;
                        p += n - 1;
                        pos = run.end;
                        continue;
                    }
                }
                ++nonBlank;
                if (isAlnum(b) && p >= runEnd) {
                    size_t end = pos + 1;
                    while (end < size && isAlnum(bytes[end])) ++end;
                    runEnd = p + (end - pos);
                    if (end > pos + 1) runTo = runEnd;
                }
            } else {
                nonBlank += !isBlankByte(b);
            }
        }

        if (!open && p != nextHit && runTo == 0) {
            pos += length;
            continue;
        }
        if (!open) {
            open = true;
            base = reach = p;
            score = 0;
            cells[0] = {0, 0};
        }
        const auto from = static_cast<uint32_t>(p - base);
        makeRoom(from);
        if (p == nextHit) {
            for (HitStream& stream : streams) {
                for (; stream.next != stream.end && stream.next->start == p; ++stream.next) {
                    const EntryTrie::Hit& h = *stream.next;
                    relax(p + h.length, score + stream.found->weight[h.found], from,
                          stream.edge | h.found);
                    if (b < 0x80 && !stream.found->ascii[h.found]) {
                        stream.found->ascii[h.found] =
                            std::all_of(bytes + pos, bytes + pos + h.length,
                                        [](unsigned char c) { return c < 0x80; });
                    }
                }
            }
            nextHit = std::min(streams[0].nextStart(), streams[1].nextStart());
        }
        const auto lastOfPath = static_cast<uint32_t>(lastWord(from));
        if (runTo != 0) {
            makeRoom(static_cast<size_t>(runTo - base));
            relax(runTo, score + unknown, lastOfPath, 0);
        }
        // The character itself is the last edge into the next cell, whose best score is then
        // known: it is carried on in a register rather than read back.
        const double candidate = score + statistics.characterWeight(static_cast<uint16_t>(code));
        Cell& next = cells[from + 1];
        choose(next, candidate, back(lastOfPath, 0));
        score = next.best;
        reach = std::max(reach, p + 1);
        pos += length;
    }
    if (open) settle();
    return nonBlank;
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
// then the count, largest first, then the extraction's order (lexicon, then entry).
struct RankKey {
    uint64_t weight;
    uint64_t countAndOrder;
    uint32_t row;

    bool operator<(const RankKey& o) const {
        return weight != o.weight ? weight < o.weight : countAndOrder < o.countAndOrder;
    }
};

RankKey rankKey(const RecommendedKeyword& r, uint32_t lexicon, uint32_t entry, uint32_t row) {
    // Non-negative doubles order as their bit patterns do (+ 0.0 makes -0 into 0).
    const auto weight = std::bit_cast<uint64_t>(r.weight + 0.0);
    const auto count = static_cast<uint64_t>(INT32_MAX - r.count);
    return {~weight, count << 33 | uint64_t{lexicon} << 31 | entry, row};
}

}  // namespace

KeywordModel KeywordModel::builtIn() {
    return {WordStatistics::builtIn(), IdfTable::builtIn(), StopWords::builtIn()};
}

std::vector<LatinTerm> findLatinTerms(std::string_view article) {
    LatinTermCounter counter;
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    for (size_t pos = 0; pos < article.size();) {
        if (!isLatin(bytes[pos])) {
            pos += isLeadByte(bytes[pos]) && pos + 1 < article.size() ? 2 : 1;
            continue;
        }
        const LatinRun run = latinRunAt(article, pos);
        if (!run.term.empty()) counter.add(run.term);
        pos = run.end;
    }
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
        // The keys in the order of their entries, so that what is looked up per entry is read
        // from front to back.
        const EntryTrie& trie = hits->list->trie();
        found.byEntry.resize(hits->keys.size());
        for (size_t n = 0; n < hits->keys.size(); ++n)
            found.byEntry[n] = uint64_t{trie.entriesOfKey(hits->keys[n])[0]} << 32 | n;
        radixSort(found.byEntry, 4,
                  [](uint64_t x, unsigned b) { return (x >> (32 + 8 * b)) & 0xFF; });
        if (i == 0) {
            for (const uint64_t x : found.byEntry) {
                const auto e = static_cast<uint32_t>(x >> 32);
                found.weight[static_cast<uint32_t>(x)] =
                    e < statistics.entryCount() ? statistics.entryWeight(e)
                                                : static_cast<float>(statistics.weightOf(0));
            }
        } else {
            std::fill(found.weight.begin(), found.weight.end(), userWeight);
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
                userFound.weight[u[j].found] =
                    std::max(userFound.weight[u[j].found], foundOf[0].weight[s[i].found]);
            }
            ++i;
            ++j;
        }
    }

    LatinTermCounter latin;
    const double characters =
        static_cast<double>(std::max<uint64_t>(segment(article, statistics, streams, latin), 1));

    if (system && user) {
        FoundKeys& userFound = foundOf[1];
        FoundKeys& systemFound = foundOf[0];
        for (size_t n = 0; n < userFound.twin.size(); ++n) {
            const int32_t t = userFound.twin[n];
            if (t < 0) continue;
            uint32_t& merged = systemFound.standalone[static_cast<size_t>(t)];
            merged = static_cast<uint32_t>(std::min<uint64_t>(
                uint64_t{merged} + userFound.standalone[n], uint32_t{INT32_MAX}));
            systemFound.length[static_cast<size_t>(t)] =
                std::max(systemFound.length[static_cast<size_t>(t)], userFound.length[n]);
        }
    }

    std::vector<RecommendedKeyword> rows;
    std::vector<RankKey> ranked;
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
            uint32_t found;
            uint32_t entry;
            std::string_view text;
        };
        thread_local std::vector<Candidate> candidates;
        candidates.clear();
        for (const uint64_t x : found.byEntry) {
            const auto n = static_cast<uint32_t>(x);
            if (i == 1 && system && found.twin[n] >= 0) continue;  // in the system's row
            const bool walked = n >= unwalked;
            const auto e = static_cast<uint32_t>(x >> 32);
            if (walked ? found.ascii[n] != 0 : isAscii(list.entry(static_cast<int32_t>(e))))
                asciiKeywords.insert(lowerAscii(list.entry(static_cast<int32_t>(e))));
            if (walked && found.standalone[n] == 0) continue;
            candidates.push_back({n, e, {}});
        }
        for (Candidate& c : candidates) c.text = list.entry(static_cast<int32_t>(c.entry));
        constexpr size_t kAhead = 8;
        for (size_t j = 0; j < candidates.size(); ++j) {
            if (j + kAhead < candidates.size())
                __builtin_prefetch(candidates[j + kAhead].text.data());
            const auto [n, e, text] = candidates[j];
            if (model.stopWords.contains(text)) continue;
            const bool walked = n >= unwalked;
            const auto count = static_cast<int32_t>(std::min<uint32_t>(hits->counts[n], INT32_MAX));
            const uint32_t standalone = walked ? found.standalone[n] : static_cast<uint32_t>(count);
            const uint64_t length = walked ? found.length[n] : characterCount(text);
            RecommendedKeyword& row = rows.emplace_back();
            row.keyword.assign(text);
            row.count = count;
            row.standalone = static_cast<int32_t>(std::min<uint32_t>(standalone, INT32_MAX));
            row.density = 100.0 * count * static_cast<double>(length) / characters;
            row.weight = model.idf.idf(text, i == 0 ? int64_t{e} : -1) * row.standalone;
            ranked.push_back(rankKey(row, i, e, static_cast<uint32_t>(rows.size() - 1)));
        }
    }

    uint32_t latinOrder = 0;
    for (LatinTerm& term : std::move(latin).terms()) {
        if (term.count < 2) continue;
        const std::string folded = lowerAscii(term.spelling);
        if (asciiKeywords.contains(folded)) continue;
        const uint32_t order = latinOrder++;
        if (model.stopWords.contains(term.spelling)) continue;
        RecommendedKeyword& row = rows.emplace_back();
        row.density = 100.0 * term.count * static_cast<double>(term.spelling.size()) / characters;
        row.weight = term.count * model.idf.idf(folded, -1);
        row.keyword = std::move(term.spelling);
        row.count = term.count;
        row.standalone = term.count;
        ranked.push_back(rankKey(row, 2, order, static_cast<uint32_t>(rows.size() - 1)));
    }

    if (top != 0 && top < ranked.size()) {
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(top),
                          ranked.end());
        ranked.resize(top);
    } else {
        std::sort(ranked.begin(), ranked.end());
    }
    std::vector<RecommendedKeyword> result;
    result.reserve(ranked.size());
    for (const RankKey& r : ranked) result.push_back(std::move(rows[r.row]));
    return result;
}

}  // namespace lumrask
