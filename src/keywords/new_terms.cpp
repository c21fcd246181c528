// New terms: the words an article makes of its own. A technical text names its subjects with
// compounds no general lexicon holds (守护进程, 套接字, 色彩空间); segmented by the lexicon
// alone they fall into pieces (守护 进程, 套 接字), and the pieces, not the subject, rank.
//
// How a string is told to be a word, as the well-known new-word discovery methods tell it:
//
// - It recurs: at least kLeastCount(length) times (three for two characters, which meet by
//   chance more often, two for longer ones).
// - Its parts hold together: for every split into a left and a right part, the string occurs
//   far more often than the parts would meet by chance, log(c(w) n / (c(a) c(b))) at least
//   kLeastCohesion (counts in the article, n its Chinese characters; e², as a domain compound's
//   parts are words the article is about, and frequent in it: 日志文件 holds together by 2.7). A
//   fragment across two words (的进) fails: one of its parts is everywhere.
// - Its boundaries are free: the characters seen left of it, and those right of it, vary,
//   their entropy at least kLeastFreedom (an end of a run of Chinese characters counts as a
//   character of its own each time). A piece of a longer term (守护进) fails: it is always
//   followed by the same character.
// - It is no stop word, holds none that is seen elsewhere as often as in it (可以用来,
//   的日志消息, 备份和恢复; see edgedByStopWord), and no lexicon holds it.
//
// Counting: the Chinese characters' n-grams of 2 to kLongest characters are counted in one hash
// table, keyed by a 64-bit hash of their codes and length (a collision among a few million keys
// is as likely as one in ten million). They are counted a length at a time, and an n-gram only
// where both its parts one character shorter recur (as no other can recur): the places of the
// recurring grams of a length, in order, are those the next length looks at, and they are few
// after the first lengths. A long article is counted in a sample of kWindows windows
// spread over it, kSample characters in all: a term of a long article recurs all over it, and
// the work stays bounded. Then the candidates' neighbours are gathered in one more pass,
// sorted, and their entropies read off; the terms accepted are found in the whole article in a
// last pass, which looks only where the first two characters may start a term.
//
// The terms join the segmentation's graph as hits of keys of their own: where a term stands,
// the path decides between it and its pieces, so that the pieces lose the occurrences inside
// it. A term weighs as a user entry (kUserEntryShare), more than its pieces together.

#include "keywords/new_terms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "base/side_by_side.h"

namespace lumrask::keywords_detail {

namespace {

constexpr size_t kLongest = 8;
constexpr size_t kSample = size_t{1} << 17;
constexpr size_t kWindows = 64;
// Counting fewer characters than this in a part of its own costs more than it saves.
constexpr size_t kFewestPerPart = size_t{1} << 13;
constexpr double kLeastCohesion = 2.0;
constexpr double kLeastFreedom = 0.6;
uint32_t kLeastCount(size_t length) { return length == 2 ? 3 : 2; }

// GBK's Chinese characters: GBK/3 (leads 0x81-0xA0) and GB2312's and GBK/4's (0xAA-0xFE); the
// leads between hold symbols and punctuation.
inline bool isChinese(uint16_t code) {
    const unsigned lead = code >> 8;
    return ((lead >= 0x81 && lead <= 0xA0) || lead >= 0xAA) && (code & 0xFF) >= 0x40 &&
           lead != 0xFF;
}

inline uint64_t mix(uint64_t h, uint16_t code) {
    h = (h ^ code) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
// The key of an n-gram whose codes hashed to h: the length in the top bits, never 0.
inline uint64_t keyOf(uint64_t h, size_t length) {
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    return (h & ((uint64_t{1} << 60) - 1)) | (uint64_t{length} << 60);
}
inline size_t lengthOfKey(uint64_t key) { return static_cast<size_t>(key >> 60); }

// The grams' counts, in a table per part: part p counts the grams of its share of the keys, so
// that the parts count at once, each in a table a part of the size. A table is read by the
// others once its part is done.
class Grams {
  public:
    Grams(NewTermsWorkspace& ws, size_t parts) : ws_(ws), parts_(parts) {
        ws_.tables.resize(parts);
        for (NewTermsWorkspace::Table& t : ws_.tables) {
            t.slots.assign(size_t{1} << 10, {});
            t.used = 0;
        }
    }
    size_t parts() const { return parts_; }
    size_t partOf(uint64_t key) const { return (key >> 32) % parts_; }
    NewTermsWorkspace::Slot& at(uint64_t key) { return at(ws_.tables[partOf(key)], key); }
    // Makes room in part p's table for `more` keys beyond those it holds, at once rather than
    // doubling and moving the slots again and again as they come.
    void reserve(size_t p, size_t more) {
        NewTermsWorkspace::Table& t = ws_.tables[p];
        size_t size = t.slots.size();
        while (2 * (t.used + more) > size) size *= 2;
        if (size != t.slots.size()) grow(t, size);
    }
    // Counts the gram, in its part.
    void add(uint64_t key, uint32_t position) {
        NewTermsWorkspace::Table& t = ws_.tables[partOf(key)];
        NewTermsWorkspace::Slot* s = &at(t, key);
        if (s->key == 0) {
            if (2 * (t.used + 1) > t.slots.size()) {
                grow(t, t.slots.size() * 2);
                s = &at(t, key);
            }
            *s = {key, 0, position, -1};
            ++t.used;
        }
        ++s->count;
    }
    uint32_t count(uint64_t key) {
        const NewTermsWorkspace::Slot& s = at(key);
        return s.key == key ? s.count : 0;
    }

  private:
    static NewTermsWorkspace::Slot& at(NewTermsWorkspace::Table& t, uint64_t key) {
        const size_t mask = t.slots.size() - 1;
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            NewTermsWorkspace::Slot& s = t.slots[i];
            if (s.key == key || s.key == 0) return s;
        }
    }
    static void grow(NewTermsWorkspace::Table& t, size_t size) {
        std::vector<NewTermsWorkspace::Slot> old(size);
        old.swap(t.slots);
        for (const NewTermsWorkspace::Slot& s : old) {
            if (s.key != 0) at(t, s.key) = s;
        }
    }
    NewTermsWorkspace& ws_;
    size_t parts_;
};

// The key of codes[at, at + length).
uint64_t keyAt(std::span<const uint16_t> codes, size_t at, size_t length) {
    uint64_t h = 0;
    for (size_t i = at; i < at + length; ++i) h = mix(h, codes[i]);
    return keyOf(h, length);
}

// The windows of the article counted: all of it, or kWindows spread over it.
std::vector<std::pair<size_t, size_t>> windowsOf(size_t n) {
    if (n <= kSample) return {{0, n}};
    std::vector<std::pair<size_t, size_t>> windows;
    const size_t width = kSample / kWindows;
    for (size_t w = 0; w < kWindows; ++w) {
        const size_t begin = (n - width) * w / (kWindows - 1);
        windows.emplace_back(begin, begin + width);
    }
    return windows;
}

// Sorts the keys as std::sort does, a byte at a time from the lowest, passing over the bytes all
// keys share: the neighbours are many and their keys short, and sorting them by comparisons
// cost more than the rest of their pass.
void sortByBytes(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    if (keys.size() < 2) return;
    scratch.resize(keys.size());
    for (unsigned shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 256> at{};
        for (const uint64_t k : keys) ++at[k >> shift & 0xFF];
        if (at[keys[0] >> shift & 0xFF] == keys.size()) continue;
        size_t sum = 0;
        for (size_t& a : at) sum += std::exchange(a, sum);
        for (const uint64_t k : keys) scratch[at[k >> shift & 0xFF]++] = k;
        keys.swap(scratch);
    }
}

// Entropy of the sorted neighbours [begin, end) of one side of one candidate; ends of runs are
// told apart from each other by their place.
double entropyOf(std::span<const uint64_t> sides) {
    const double n = static_cast<double>(sides.size());
    double e = 0;
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j] == sides[i]) ++j;
        const double p = static_cast<double>(j - i) / n;
        e -= p * std::log(p);
        i = j;
    }
    return e;
}

std::string textOf(std::span<const uint16_t> codes, size_t at, size_t length) {
    std::string s;
    for (size_t i = at; i < at + length; ++i) {
        s.push_back(static_cast<char>(codes[i] >> 8));
        s.push_back(static_cast<char>(codes[i] & 0xFF));
    }
    return s;
}

// Whether the term (GBK, two bytes a character), seen `count` times, is a stop word, or holds one
// that is seen elsewhere as often as in the term or more (seen(i, n): how often the n characters
// from character i are seen): a stop word of two or three characters that begins it (可以用来,
// 使用守护进程: a verb before its object), or one of one character outside the lexicon words
// inside the term (`covered`: per character, whether one covers it). The stop words hold
// particles and conjunctions (的, 为, 和), which fall beside any word (的日志消息, 默认值为,
// 备份和恢复), measure words (套, 件, 名), which stand in terms too (套接字, and 单元文件 and
// 主机名解析 inside the words 文件 and 主机名), and generic nouns that begin terms (时间戳): a
// part of a term is seen in it more often than not.
template <typename Seen>
bool edgedByStopWord(std::string_view text, uint32_t count, const StopWords& stopWords, Seen seen,
                     unsigned covered) {
    const size_t characters = text.size() / 2;
    if (stopWords.contains(text)) return true;
    for (size_t n = 2; n <= std::min<size_t>(3, characters - 1); ++n) {
        if (seen(0, n) >= 2 * count && stopWords.contains(text.substr(0, 2 * n))) return true;
    }
    for (size_t i = 0; i < characters; ++i) {
        if (!(covered >> i & 1) && seen(i, 1) >= 2 * count &&
            stopWords.contains(text.substr(2 * i, 2)))
            return true;
    }
    return false;
}

struct Candidate {
    uint32_t first;
    uint32_t length;
};

using Slot = NewTermsWorkspace::Slot;
using Gram = NewTermsWorkspace::Gram;

// One call of findNewTerms, in its steps: the grams counted, the candidates chosen, their
// boundaries judged, the terms' hits found.
class NewTermFinder {
  public:
    NewTermFinder(std::span<const uint16_t> codes, std::span<const EntryTrie::Hit> hits,
                  std::span<const KeyState> keys, const StopWords& stopWords, double leastIdf,
                  bool inParts, NewTerms& out, NewTermsWorkspace& ws)
        : codes_(codes),
          hits_(hits),
          keys_(keys),
          stopWords_(stopWords),
          leastIdf_(leastIdf),
          inParts_(inParts),
          out_(out),
          ws_(ws),
          windows_(windowsOf(codes.size())),
          grams_(ws, inParts ? std::clamp<size_t>(sampledCharacters() / kFewestPerPart, 1,
                                                  partsAtOnce())
                             : 1) {}

    void run() {
        out_.terms.clear();
        out_.hits.clear();
        countGrams();
        indexHits();
        chooseCandidates();
        if (candidates_.empty()) return;
        judgeBoundaries();
        if (out_.terms.empty()) return;
        findTermHits();
    }

  private:
    size_t sampledCharacters() const {
        size_t sampled = 0;
        for (const auto& [begin, end] : windows_) sampled += end - begin;
        return sampled;
    }

    void inEachPart(const std::function<void(size_t)>& f) {
        grams_.parts() == 1 ? f(0) : runInParts(grams_.parts(), f);
    }

    // The characters and the pairs, then level by level the longer grams whose two parts one
    // shorter recur.
    void countGrams() {
        ws_.characters.assign(size_t{1} << 16, 0);
        std::vector<Gram>* level = ws_.levels;
        level[2].clear();
        for (const auto& [begin, end] : windows_) {
            for (size_t i = begin; i < end; ++i) {
                if (!isChinese(codes_[i])) continue;
                ++ws_.characters[codes_[i]];
                ++chinese_;
                if (i + 1 < end && isChinese(codes_[i + 1]))
                    level[2].push_back(
                        {static_cast<uint32_t>(i), mix(mix(0, codes_[i]), codes_[i + 1])});
            }
        }
        countLevel(2);
        for (size_t length = 3; length <= kLongest; ++length) {
            const std::vector<Gram>& shorter = level[length - 1];
            level[length].clear();
            for (size_t j = 0; j + 1 < shorter.size(); ++j) {
                if (shorter[j + 1].at != shorter[j].at + 1) continue;
                level[length].push_back(
                    {shorter[j].at, mix(shorter[j].h, codes_[shorter[j].at + length - 1])});
            }
            countLevel(length);
        }
    }

    // The grams of a length counted, a part's keys by each part; those that recur kept.
    void countLevel(size_t length) {
        std::vector<Gram>& grams = ws_.levels[length];
        inEachPart([&](size_t p) {
            // A part's share of the keys, and some more: the keys fall to the parts unevenly.
            grams_.reserve(p, grams.size() / grams_.parts() + grams.size() / 16);
            for (const Gram& g : grams) {
                const uint64_t key = keyOf(g.h, length);
                if (grams_.partOf(key) == p) grams_.add(key, g.at);
            }
        });
        ws_.recurs.resize(grams.size());
        inEachPart([&](size_t p) {
            const size_t n = grams.size(), parts = grams_.parts();
            for (size_t j = n * p / parts; j < n * (p + 1) / parts; ++j)
                ws_.recurs[j] = grams_.count(keyOf(grams[j].h, length)) >= 2;
        });
        size_t kept = 0;
        for (size_t j = 0; j < grams.size(); ++j) {
            if (ws_.recurs[j]) grams[kept++] = grams[j];
        }
        grams.resize(kept);
    }

    double countOf(size_t at, size_t length) {
        return length == 1 ? ws_.characters[codes_[at]] : grams_.count(keyAt(codes_, at, length));
    }

    static bool byStart(const EntryTrie::Hit& h, uint32_t start) { return h.start < start; }

    // The hits from each 64th place on, so that a place's hits are found in the few of its 64
    // places rather than in all the hits.
    void indexHits() {
        ws_.hitsFrom.resize((codes_.size() >> 6) + 2);
        for (const auto& [begin, end] : windows_) {
            size_t j = static_cast<size_t>(
                std::lower_bound(hits_.begin(), hits_.end(), begin & ~size_t{63}, byStart) -
                hits_.begin());
            for (size_t b = begin >> 6; b <= (end >> 6) + 1 && b < ws_.hitsFrom.size(); ++b) {
                while (j < hits_.size() && hits_[j].start < b << 6) ++j;
                ws_.hitsFrom[b] = static_cast<uint32_t>(j);
            }
        }
    }

    std::span<const EntryTrie::Hit>::iterator hitsFrom(uint32_t at) const {
        const size_t b = at >> 6;
        return std::lower_bound(hits_.begin() + ws_.hitsFrom[b],
                                hits_.begin() + ws_.hitsFrom[b + 1], at, byStart);
    }

    // Whether the counted gram is a candidate: recurring, cohesive, not a lexicon's word, not
    // edged by a stop word.
    bool isCandidate(const Slot& s) {
        const size_t length = lengthOfKey(s.key);
        if (s.count < kLeastCount(length)) return false;
        // log(c(w) n / (c(a) c(b))) >= kLeastCohesion for every split, without a logarithm.
        const double together = s.count * chinese_ / std::exp(kLeastCohesion);
        for (size_t k = 1; k < length; ++k) {
            if (countOf(s.first, k) * countOf(s.first + k, length - k) > together) return false;
        }
        const auto from = hitsFrom(s.first);
        for (auto h = from; h != hits_.end() && h->start == s.first; ++h) {
            if (h->length == length) return false;
        }
        unsigned covered = 0;
        for (auto h = from; h != hits_.end() && h->start < s.first + length; ++h) {
            if (h->length >= 2 && h->start + h->length <= s.first + length)
                covered |= ((1u << h->length) - 1) << (h->start - s.first);
        }
        return !edgedByStopWord(
            textOf(codes_, s.first, length), s.count, stopWords_,
            [&](size_t i, size_t n) { return countOf(s.first + i, n); }, covered);
    }

    // The candidates in the order of their first places, whatever the parts (the terms' order
    // is the rows'), and their keys in a bitmap a cache holds.
    void chooseCandidates() {
        ws_.candidates.resize(grams_.parts());
        inEachPart([&](size_t p) {
            ws_.candidates[p].clear();
            for (Slot& s : ws_.tables[p].slots) {
                if (s.key != 0 && isCandidate(s)) ws_.candidates[p].push_back(&s);
            }
        });
        std::vector<Slot*>& inOrder = ws_.candidates[0];
        for (size_t p = 1; p < grams_.parts(); ++p)
            inOrder.insert(inOrder.end(), ws_.candidates[p].begin(), ws_.candidates[p].end());
        std::sort(inOrder.begin(), inOrder.end(), [](const auto* a, const auto* b) {
            return a->first != b->first ? a->first < b->first : a->key >> 60 < b->key >> 60;
        });
        for (Slot* s : inOrder) {
            s->accepted = static_cast<int32_t>(candidates_.size());
            candidates_.push_back({s->first, static_cast<uint32_t>(lengthOfKey(s->key))});
            const uint64_t b = s->key & kChosenMask;
            chosen_[b >> 6] |= uint64_t{1} << (b & 63);
        }
    }

    // Most grams are no candidate, and are told so here rather than in the tables.
    bool mayBeChosen(uint64_t key) const {
        const uint64_t b = key & kChosenMask;
        return (chosen_[b >> 6] >> (b & 63) & 1) != 0;
    }

    // The candidates whose neighbours, left and right, vary enough become terms.
    void judgeBoundaries() {
        gatherNeighbours();
        sortByBytes(ws_.neighbours, ws_.sorting);
        termOf_.assign(candidates_.size(), -1);
        const std::span<const uint64_t> all(ws_.neighbours);
        for (size_t i = 0; i < all.size();) {
            const uint64_t c = all[i] >> 34;
            size_t mid = i, j = i;
            while (mid < all.size() && all[mid] >> 33 == c << 1) ++mid;
            j = mid;
            while (j < all.size() && all[j] >> 34 == c) ++j;
            const double freedom =
                std::min(entropyOf(all.subspan(i, mid - i)), entropyOf(all.subspan(mid, j - mid)));
            if (freedom >= kLeastFreedom) accept(c);
            i = j;
        }
    }

    // The candidates' neighbours, left (side 0) and right (1); an end of a run is its place,
    // past the codes.
    void gatherNeighbours() {
        ws_.neighbours.clear();
        for (size_t length = 2; length <= kLongest; ++length) {
            for (const Gram& g : ws_.levels[length]) {
                const uint64_t key = keyOf(g.h, length);
                if (!mayBeChosen(key)) continue;
                const Slot& s = grams_.at(key);
                if (s.accepted < 0) continue;
                const auto [begin, end] =
                    *(std::upper_bound(windows_.begin(), windows_.end(), g.at,
                                       [](size_t at, const auto& w) { return at < w.first; }) -
                      1);
                const uint64_t c = uint64_t(s.accepted) << 34;
                const size_t i = g.at, after = i + length;
                const uint64_t left =
                    i > begin && isChinese(codes_[i - 1]) ? codes_[i - 1] : 0x10000 + 2 * i;
                const uint64_t right = after < end && isChinese(codes_[after])
                                           ? codes_[after]
                                           : 0x10000 + 2 * after + 1;
                ws_.neighbours.push_back(c | left);
                ws_.neighbours.push_back(c | uint64_t{1} << 33 | right);
            }
        }
    }

    // Candidate c becomes a term, at least as rare as any lexicon word inside it.
    void accept(uint64_t c) {
        const Candidate& cand = candidates_[c];
        termOf_[c] = static_cast<int32_t>(out_.terms.size());
        double idf = leastIdf_;
        for (auto h = hitsFrom(cand.first); h != hits_.end() && h->start < cand.first + cand.length;
             ++h) {
            if (h->start + h->length <= cand.first + cand.length)
                idf = std::max(idf, double{keys_[h->found].idf});
        }
        out_.terms.push_back({textOf(codes_, cand.first, cand.length), 0, static_cast<float>(idf)});
    }

    // The terms' hits in the whole article, where a term's first pair may start one: the
    // article in parts at once, each finding the hits of its starts in order, joined in the
    // parts' order, so that the last pass reads the whole article, however long.
    void findTermHits() {
        for (Slot* s : ws_.candidates[0]) {
            s->accepted = termOf_[static_cast<size_t>(s->accepted)];
            if (s->accepted < 0) continue;
            const uint64_t p = keyAt(codes_, s->first, 2) & kPairMask;
            pairs_[p >> 6] |= uint64_t{1} << (p & 63);
            lengths_ |= 1u << lengthOfKey(s->key);
        }
        const size_t parts =
            inParts_ ? std::clamp<size_t>(codes_.size() / kFewestPerPart, 1, partsAtOnce()) : 1;
        std::vector<std::vector<EntryTrie::Hit>> found(parts);
        auto findIn = [&](size_t part) {
            findTermHitsIn(codes_.size() * part / parts, codes_.size() * (part + 1) / parts,
                           found[part]);
        };
        parts == 1 ? findIn(0) : runInParts(parts, findIn);
        for (const std::vector<EntryTrie::Hit>& f : found) {
            out_.hits.insert(out_.hits.end(), f.begin(), f.end());
            for (const EntryTrie::Hit& h : f) ++out_.terms[h.found].count;
        }
    }

    void findTermHitsIn(size_t from, size_t to, std::vector<EntryTrie::Hit>& found) {
        for (size_t i = from; i < to && i + 1 < codes_.size(); ++i) {
            if (!isChinese(codes_[i]) || !isChinese(codes_[i + 1])) continue;
            const uint64_t p = keyAt(codes_, i, 2) & kPairMask;
            if (!(pairs_[p >> 6] >> (p & 63) & 1)) continue;
            uint64_t h = mix(0, codes_[i]);
            for (size_t length = 2; length <= kLongest && i + length <= codes_.size(); ++length) {
                if (!isChinese(codes_[i + length - 1])) break;
                h = mix(h, codes_[i + length - 1]);
                if (!(lengths_ >> length & 1)) continue;
                const uint64_t key = keyOf(h, length);
                if (!mayBeChosen(key)) continue;
                const Slot& s = grams_.at(key);
                if (s.key != key || s.accepted < 0) continue;
                found.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(length),
                                 static_cast<uint32_t>(s.accepted)});
            }
        }
    }

    static constexpr uint64_t kChosenMask = (uint64_t{1} << 18) - 1;  // 4,096 words of 64 bits
    static constexpr uint64_t kPairMask = (uint64_t{1} << 16) - 1;    // 1,024 words

    const std::span<const uint16_t> codes_;
    const std::span<const EntryTrie::Hit> hits_;
    const std::span<const KeyState> keys_;
    const StopWords& stopWords_;
    const double leastIdf_;
    const bool inParts_;
    NewTerms& out_;
    NewTermsWorkspace& ws_;
    const std::vector<std::pair<size_t, size_t>> windows_;
    Grams grams_;
    double chinese_ = 0;  // the Chinese characters counted
    std::vector<Candidate> candidates_;
    std::vector<uint64_t> chosen_ = std::vector<uint64_t>(size_t{1} << 12, 0);
    std::vector<int32_t> termOf_;  // each candidate's term, or -1
    std::vector<uint64_t> pairs_ = std::vector<uint64_t>(size_t{1} << 10, 0);
    unsigned lengths_ = 0;  // the terms' lengths, a bit each
};

}  // namespace

void findNewTerms(std::span<const uint16_t> codes, std::span<const EntryTrie::Hit> hits,
                  std::span<const KeyState> keys, const StopWords& stopWords, double leastIdf,
                  bool inParts, NewTerms& out, NewTermsWorkspace& ws) {
    NewTermFinder(codes, hits, keys, stopWords, leastIdf, inParts, out, ws).run();
}

}  // namespace lumrask::keywords_detail
