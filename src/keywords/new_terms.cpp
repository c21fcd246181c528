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
//   的日志消息, 备份和恢复; see edgedByStopWord), is no particle or measure word beside words
//   (打印服务和, 个字段; see joinedByAFunctionPiece), and no lexicon holds it.
//
// Counting: the grams are counted by sorting, not hashing, a length at a time. The pairs are
// sorted by their two codes; each distinct pair that recurs gets a number, and a gram one longer
// is the number of its first part and its last code, so that every gram's key is exact and a
// few bits wide, and a radix sort of a few passes over a cache-sized array orders them. A gram is
// counted only where both its parts one character shorter recur (as no other can recur): the
// places looked at shrink fast after the first lengths. A run of equal keys in the sorted array
// is a gram: its length is the gram's count, its places (in order, as the sort is stable) are
// the gram's occurrences, and a count is kept per place and length, so that the counts of a
// candidate's parts are read in one step each. A long article is counted in a sample of
// kWindows windows spread over it, kSample characters in all: a term of a long article recurs
// all over it, and the work stays bounded. A gram is judged once its length is counted, the
// cheap tests first (its count and cohesion, read from the counts, then whether a lexicon holds
// it), so that few reach the others; its neighbours are read from its run, and counted by code;
// the accepted terms' hits are their runs' places when the whole article was counted, else they
// are found in the whole article in a last pass, which looks only where the first two
// characters may start a term.
//
// The terms join the segmentation's graph as hits of keys of their own: where a term stands,
// the path decides between it and its pieces, so that the pieces lose the occurrences inside
// it. A term weighs as a user entry (kUserEntryShare), more than its pieces together.

#include "keywords/new_terms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "base/side_by_side.h"
#include "text/qt_strings.h"

namespace lumrask::keywords_detail {

namespace {

constexpr size_t kLongest = 8;
constexpr size_t kSample = size_t{1} << 17;
constexpr size_t kWindows = 64;
// Looking through fewer characters than this in a part of its own, in the last pass, costs more
// than it saves.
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

std::string textOf(std::span<const uint16_t> codes, size_t at, size_t length) {
    std::string s;
    for (size_t i = at; i < at + length; ++i) {
        s.push_back(static_cast<char>(codes[i] >> 8));
        s.push_back(static_cast<char>(codes[i] & 0xFF));
    }
    return s;
}

// Whether the term (GBK, two bytes a character), seen `count` times, is a stop word or two, or
// holds one that is seen elsewhere as often as in the term or more (seen(i, n): how often the n
// characters from character i are seen): a stop word of two or three characters that begins it
// (可以用来, 使用守护进程: a verb before its object), or one of one character outside the lexicon
// words inside the term (`covered`: per character, whether one covers it). The stop words hold
// particles and conjunctions (的, 为, 和), which fall beside any word (的日志消息, 默认值为,
// 备份和恢复), measure words (套, 件, 名), which stand in terms too (套接字, and 单元文件 and
// 主机名解析 inside the words 文件 and 主机名), and generic nouns that begin terms (时间戳): a
// part of a term is seen in it more often than not.
template <typename Seen>
bool edgedByStopWord(std::string_view text, uint32_t count, const StopWords& stopWords, Seen seen,
                     unsigned covered) {
    const size_t characters = text.size() / 2;
    if (stopWords.contains(text)) return true;
    // Two stop words together are no term either (删除位于).
    for (size_t k = 1; k < characters; ++k) {
        if (stopWords.contains(text.substr(0, 2 * k)) && stopWords.contains(text.substr(2 * k)))
            return true;
    }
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

// Pieces that join words and are no part of a term: particles, conjunctions, prepositions,
// measure words and what goes before a noun, modal verbs. A term that is such a piece beside words
// (打印服务和, 个字段, 最后一个) or words joined by one (恢复和核查) is no term, however seldom
// the piece is seen elsewhere: in a short article it may be seen only there.
const std::vector<std::string>& functionPieces() {
    // clang-format off
    static constexpr const char* kPieces[] = {
        // particles, conjunctions and prepositions
        "的", "了", "着", "过", "和", "与", "及", "或", "并", "而", "在", "于", "对", "把", "被",
        "从", "向", "到", "为", "是", "也", "都", "就", "还", "给", "用", "以", "将", "并且",
        "而且", "或者", "以及", "如果", "但是", "因为", "所以",
        // measure words, numerals, demonstratives and quantifiers before a noun
        "个", "些", "一个", "这个", "那个", "每个", "各个", "一些", "这些", "那些", "多个", "所有",
        "任何", "本", "该", "此", "其", "某", "每", "各",
        // modal verbs after a subject
        "可以", "能够", "需要", "应该", "必须"};
    // clang-format on
    static const std::vector<std::string> pieces = [] {
        std::vector<std::string> gbk;
        for (const char* p : kPieces) gbk.push_back(encodeGbk(QString::fromUtf8(p)));
        return gbk;
    }();
    return pieces;
}

// Whether the term (GBK, two bytes a character) is a function piece before or after words, or
// between two (words(from, to): whether lexicon words inside the characters [from, to) cover
// them all).
template <typename Words>
bool joinedByAFunctionPiece(std::string_view text, Words words) {
    const size_t characters = text.size() / 2;
    for (const std::string& piece : functionPieces()) {
        const size_t n = piece.size() / 2;
        if (characters < n + 2) continue;
        if (text.starts_with(piece) && words(n, characters)) return true;
        if (text.ends_with(piece) && words(0, characters - n)) return true;
        if (n != 1) continue;
        for (size_t i = 2; i + 2 < characters; ++i) {
            if (text.substr(2 * i, 2) == piece && words(0, i) && words(i + 1, characters))
                return true;
        }
    }
    return false;
}

// A gram of the counted characters: its key above kPlaceBits, its place in them below.
constexpr unsigned kPlaceBits = 18;  // the sample and its windows' ends: fewer than 2^18 places
constexpr uint64_t kPlaceMask = (uint64_t{1} << kPlaceBits) - 1;
constexpr uint32_t kNoGram = UINT32_MAX;
static_assert(kSample + kWindows <= kPlaceMask);

// Sorts the grams by their keys, keyBits wide, stably, eleven bits at a time from the lowest,
// passing over the digits all keys share.
void sortByKey(std::vector<uint64_t>& grams, std::vector<uint64_t>& scratch, unsigned keyBits) {
    constexpr unsigned kDigit = 11;
    if (grams.size() < 2) return;
    scratch.resize(grams.size());
    for (unsigned shift = kPlaceBits; shift < kPlaceBits + keyBits; shift += kDigit) {
        std::array<uint32_t, 1u << kDigit> at{};
        for (const uint64_t g : grams) ++at[g >> shift & ((1u << kDigit) - 1)];
        if (at[grams[0] >> shift & ((1u << kDigit) - 1)] == grams.size()) continue;
        uint32_t sum = 0;
        for (uint32_t& a : at) sum += std::exchange(a, sum);
        for (const uint64_t g : grams) scratch[at[g >> shift & ((1u << kDigit) - 1)]++] = g;
        grams.swap(scratch);
    }
}

unsigned bitsFor(uint64_t n) { return n == 0 ? 1 : 64 - static_cast<unsigned>(__builtin_clzll(n)); }

struct Candidate {
    uint32_t first;       // its first place in the article
    uint32_t length;      // in characters
    uint32_t begin, end;  // its run in the sorted grams of its length
};

// One call of findNewTerms, in its steps: the grams counted and judged a length at a time, the
// terms taken in order, their hits found.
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
          counted_(countedCharacters()) {}

    void run() {
        out_.terms.clear();
        out_.hits.clear();
        indexHits();
        countGrams();
        if (candidates_.empty()) return;
        acceptInOrder();
        findTermHits();
    }

  private:
    // The characters counted: the article, or its windows one after another, each followed by a
    // place of no character, so that no gram runs from one into the next.
    std::span<const uint16_t> countedCharacters() {
        if (windows_.size() == 1) return codes_;
        ws_.sample.clear();
        for (const auto& [begin, end] : windows_) {
            ws_.sample.insert(ws_.sample.end(), codes_.begin() + begin, codes_.begin() + end);
            ws_.sample.push_back(0);
        }
        return ws_.sample;
    }

    // The article's place of a counted character.
    uint32_t placeOf(size_t j) const {
        if (windows_.size() == 1) return static_cast<uint32_t>(j);
        const size_t width = windows_[0].second - windows_[0].first + 1;
        return static_cast<uint32_t>(windows_[j / width].first + j % width);
    }

    uint32_t& countAt(size_t length, size_t j) { return ws_.counts[length][j]; }
    double countOf(size_t j, size_t length) {
        return length == 1 ? ws_.characters[counted_[j]] : countAt(length, j);
    }

    // The characters and the pairs, then length by length the longer grams whose two parts one
    // shorter recur; each length's candidates chosen once it is counted.
    void countGrams() {
        const std::span<const uint16_t> s = counted_;
        ws_.characters.assign(size_t{1} << 16, 0);
        std::vector<uint64_t>& grams = ws_.sorted[2];
        std::vector<uint32_t>& places = ws_.places[0];
        grams.clear();
        places.clear();
        for (size_t j = 0; j < s.size(); ++j) {
            if (!isChinese(s[j])) continue;
            ++ws_.characters[s[j]];
            ++chinese_;
            if (j + 1 < s.size() && isChinese(s[j + 1])) {
                grams.push_back((uint64_t{s[j]} << 16 | s[j + 1]) << kPlaceBits | j);
                places.push_back(static_cast<uint32_t>(j));
            }
        }
        for (std::vector<uint32_t>& n : ws_.numbers) n.resize(s.size());
        size_t distinct = countLength(2, 32);
        for (size_t length = 3; length <= kLongest && distinct != 0; ++length) {
            // The places of the shorter grams, in order, and their numbers (kNoGram: seen once).
            const std::vector<uint32_t>& shorter = ws_.places[(length + 1) % 2];
            const std::vector<uint32_t>& number = ws_.numbers[(length + 1) % 2];
            std::vector<uint32_t>& longer = ws_.places[length % 2];
            std::vector<uint64_t>& next = ws_.sorted[length];
            longer.clear();
            next.clear();
            for (size_t i = 0; i + 1 < shorter.size(); ++i) {
                const uint32_t j = shorter[i];
                if (shorter[i + 1] != j + 1 || number[j] == kNoGram || number[j + 1] == kNoGram)
                    continue;
                next.push_back((uint64_t{number[j]} << 16 | s[j + length - 1]) << kPlaceBits | j);
                longer.push_back(j);
            }
            distinct = countLength(length, 16 + bitsFor(distinct));
        }
    }

    // The grams of a length sorted and counted: each that recurs numbered, for the next length,
    // and chosen if it is a candidate. Returns how many recur.
    size_t countLength(size_t length, unsigned keyBits) {
        std::vector<uint64_t>& grams = ws_.sorted[length];
        sortByKey(grams, ws_.sorting, keyBits);
        std::vector<uint32_t>& number = ws_.numbers[length % 2];
        std::vector<uint32_t>& counts = ws_.counts[length];
        counts.resize(counted_.size());
        uint32_t numbered = 0;
        for (size_t i = 0; i < grams.size();) {
            size_t k = i + 1;
            while (k < grams.size() && (grams[k] ^ grams[i]) >> kPlaceBits == 0) ++k;
            const auto count = static_cast<uint32_t>(k - i);
            const uint32_t n = count >= 2 ? numbered++ : kNoGram;
            for (size_t g = i; g < k; ++g) {
                const size_t j = grams[g] & kPlaceMask;
                number[j] = n;
                counts[j] = count;
            }
            // The tests cheapest first: most grams fail the first.
            const size_t first = grams[i] & kPlaceMask;
            if (count >= kLeastCount(length) && holdsTogether(first, length, count) &&
                !isLexiconWord(placeOf(first), length) && hasFreeBoundaries(length, i, k) &&
                !isEdged(first, length, count))
                candidates_.push_back({placeOf(first), static_cast<uint32_t>(length),
                                       static_cast<uint32_t>(i), static_cast<uint32_t>(k)});
            i = k;
        }
        return numbered;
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

    // Whether the gram first counted at j, seen count times, occurs far more often than its
    // parts would meet by chance. Its parts are counted (they recur, as it does).
    bool holdsTogether(size_t j, size_t length, uint32_t count) {
        // log(c(w) n / (c(a) c(b))) >= kLeastCohesion for every split, without a logarithm.
        const double together = count * chinese_ / std::exp(kLeastCohesion);
        for (size_t k = 1; k < length; ++k) {
            if (countOf(j, k) * countOf(j + k, length - k) > together) return false;
        }
        return true;
    }

    // Whether the characters left of the gram's occurrences (its run [begin, end) in the sorted
    // grams), and those right of them, vary enough.
    bool hasFreeBoundaries(size_t length, size_t begin, size_t end) {
        const std::span<const uint64_t> run(ws_.sorted[length].data() + begin, end - begin);
        const std::span<const uint16_t> s = counted_;
        // An end of a run of Chinese characters is a neighbour of its own each time.
        return freedomOf(run,
                         [&](size_t j) { return j > 0 && isChinese(s[j - 1]) ? s[j - 1] : 0; }) >=
                   kLeastFreedom &&
               freedomOf(run, [&](size_t j) {
                   return j + length < s.size() && isChinese(s[j + length]) ? s[j + length] : 0;
               }) >= kLeastFreedom;
    }

    // The entropy of the neighbours of the grams of a run, as neighbour(place) gives them (0: an
    // end). Counted by code, in tables marked with the call they belong to rather than cleared.
    template <typename Neighbour>
    double freedomOf(std::span<const uint64_t> run, Neighbour neighbour) {
        if (++ws_.mark == 0) {
            std::fill(ws_.markOf.begin(), ws_.markOf.end(), 0);
            ws_.mark = 1;
        }
        ws_.seen.clear();
        const double n = static_cast<double>(run.size());
        double e = 0;
        for (const uint64_t g : run) {
            const uint16_t c = neighbour(g & kPlaceMask);
            if (c == 0) {
                e += std::log(n) / n;
            } else if (ws_.markOf[c] != ws_.mark) {
                ws_.markOf[c] = ws_.mark;
                ws_.countOf[c] = 1;
                ws_.seen.push_back(c);
            } else {
                ++ws_.countOf[c];
            }
        }
        for (const uint16_t c : ws_.seen) {
            const double p = ws_.countOf[c] / n;
            e -= p * std::log(p);
        }
        return e;
    }

    // Whether the article's `length` characters from `first` are a lexicon's word.
    bool isLexiconWord(uint32_t first, size_t length) const {
        for (auto h = hitsFrom(first); h != hits_.end() && h->start == first; ++h) {
            if (h->length == length) return true;
        }
        return false;
    }

    // Which of the article's characters [first + from, first + to) lexicon words of two
    // characters or more inside them cover, a bit each.
    unsigned coveredWithin(uint32_t first, size_t from, size_t to) const {
        unsigned covered = 0;
        for (auto h = hitsFrom(first + from); h != hits_.end() && h->start < first + to; ++h) {
            if (h->length >= 2 && h->start + h->length <= first + to)
                covered |= ((1u << h->length) - 1) << (h->start - first - from);
        }
        return covered;
    }

    // Whether the gram first counted at j, seen count times, is edged by a stop word or joined
    // by a function piece.
    bool isEdged(size_t j, size_t length, uint32_t count) {
        const uint32_t first = placeOf(j);
        const std::string text = textOf(codes_, first, length);
        return edgedByStopWord(
                   text, count, stopWords_, [&](size_t i, size_t n) { return countOf(j + i, n); },
                   coveredWithin(first, 0, length)) ||
               joinedByAFunctionPiece(text, [&](size_t from, size_t to) {
                   return coveredWithin(first, from, to) == (1u << (to - from)) - 1;
               });
    }

    // The candidates become terms in the order of their first places (the terms' order is the
    // rows').
    void acceptInOrder() {
        std::sort(candidates_.begin(), candidates_.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.length < b.length;
        });
        for (const Candidate& c : candidates_) accept(c);
    }

    // Candidate c becomes a term, at least as rare as any lexicon word inside it.
    void accept(const Candidate& c) {
        double idf = leastIdf_;
        for (auto h = hitsFrom(c.first); h != hits_.end() && h->start < c.first + c.length; ++h) {
            if (h->start + h->length <= c.first + c.length)
                idf = std::max(idf, double{keys_[h->found].idf});
        }
        out_.terms.push_back({textOf(codes_, c.first, c.length), 0, static_cast<float>(idf)});
        accepted_.push_back(&c);
    }

    // The terms' hits, by start, shorter first: their runs' places, when the whole article was
    // counted.
    void findTermHits() {
        if (windows_.size() != 1) return findTermHitsInArticle();
        for (size_t t = 0; t < accepted_.size(); ++t) {
            const Candidate& c = *accepted_[t];
            for (uint32_t g = c.begin; g < c.end; ++g) {
                out_.hits.push_back({static_cast<uint32_t>(ws_.sorted[c.length][g] & kPlaceMask),
                                     c.length, static_cast<uint32_t>(t)});
            }
            out_.terms[t].count = c.end - c.begin;
        }
        std::sort(out_.hits.begin(), out_.hits.end(), [](const auto& a, const auto& b) {
            return a.start != b.start ? a.start < b.start : a.length < b.length;
        });
    }

    // The terms' hits in the whole article, where a term's first pair may start one: the
    // article in parts at once, each finding the hits of its starts in order, joined in the
    // parts' order, so that the last pass reads the whole article, however long.
    void findTermHitsInArticle() {
        ws_.terms.assign(std::bit_ceil(4 * accepted_.size()), {0, 0});
        const size_t mask = ws_.terms.size() - 1;
        for (size_t t = 0; t < accepted_.size(); ++t) {
            const Candidate& c = *accepted_[t];
            const uint64_t key = keyAt(codes_, c.first, c.length);
            size_t i = key & mask;
            while (ws_.terms[i].first != 0) i = (i + 1) & mask;
            ws_.terms[i] = {key, static_cast<uint32_t>(t)};
            const uint64_t p = keyAt(codes_, c.first, 2) & kPairMask;
            pairs_[p >> 6] |= uint64_t{1} << (p & 63);
            lengths_ |= 1u << c.length;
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

    // The term of this key, or -1.
    int64_t termOf(uint64_t key) const {
        const size_t mask = ws_.terms.size() - 1;
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            if (ws_.terms[i].first == key) return ws_.terms[i].second;
            if (ws_.terms[i].first == 0) return -1;
        }
    }

    void findTermHitsIn(size_t from, size_t to, std::vector<EntryTrie::Hit>& found) const {
        for (size_t i = from; i < to && i + 1 < codes_.size(); ++i) {
            if (!isChinese(codes_[i]) || !isChinese(codes_[i + 1])) continue;
            const uint64_t p = keyAt(codes_, i, 2) & kPairMask;
            if (!(pairs_[p >> 6] >> (p & 63) & 1)) continue;
            uint64_t h = mix(0, codes_[i]);
            for (size_t length = 2; length <= kLongest && i + length <= codes_.size(); ++length) {
                if (!isChinese(codes_[i + length - 1])) break;
                h = mix(h, codes_[i + length - 1]);
                if (!(lengths_ >> length & 1)) continue;
                const int64_t t = termOf(keyOf(h, length));
                if (t >= 0)
                    found.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(length),
                                     static_cast<uint32_t>(t)});
            }
        }
    }

    static constexpr uint64_t kPairMask = (uint64_t{1} << 16) - 1;  // 1,024 words

    const std::span<const uint16_t> codes_;
    const std::span<const EntryTrie::Hit> hits_;
    const std::span<const KeyState> keys_;
    const StopWords& stopWords_;
    const double leastIdf_;
    const bool inParts_;
    NewTerms& out_;
    NewTermsWorkspace& ws_;
    const std::vector<std::pair<size_t, size_t>> windows_;
    const std::span<const uint16_t> counted_;
    double chinese_ = 0;  // the Chinese characters counted
    std::vector<Candidate> candidates_;
    std::vector<const Candidate*> accepted_;  // each term's candidate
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
