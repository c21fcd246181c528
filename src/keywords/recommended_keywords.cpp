#include "keywords/recommended_keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "base/side_by_side.h"
#include "base/vector_code.h"
#include "keywords/word_hash.h"

namespace lumrask {

namespace {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// What a single byte is to Latin terms, ASCII runs and density, looked up rather than compared.
// A '?' may be a lost letter: text read from Unicode has one for each character GBK lacks.
enum : uint8_t { kLetter = 1, kDigit = 2, kJoiner = 4, kBlank = 8, kLost = 16 };
constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> c{};
    for (int b = 'a'; b <= 'z'; ++b) c[b] = c[b - 'a' + 'A'] = kLetter;
    for (int b = '0'; b <= '9'; ++b) c[b] = kDigit;
    for (const char b : {'+', '-', '_', '.'}) c[static_cast<unsigned char>(b)] = kJoiner;
    for (const char b : {' ', '\t', '\n', '\v', '\f', '\r'})
        c[static_cast<unsigned char>(b)] = kBlank;
    c['?'] = kLost;
    return c;
}();
inline bool isLetter(unsigned char b) { return kByteClass[b] & kLetter; }
inline bool isAlnum(unsigned char b) { return kByteClass[b] & (kLetter | kDigit); }
inline bool isJoiner(unsigned char b) { return kByteClass[b] & kJoiner; }
inline bool isLatin(unsigned char b) {
    return kByteClass[b] & (kLetter | kDigit | kJoiner | kLost);
}
inline bool isBlankByte(unsigned char b) { return kByteClass[b] & kBlank; }
inline char foldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr uint32_t kIdeographicSpace = 0xA1A1;

// The letters and digits of Latin scripts that GBK holds in two bytes (a character's code is
// lead << 8 | trail): the fullwidth forms of ASCII's, A3B0-A3B9, A3C1-A3DA and A3E1-A3FA, which
// are their ASCII ones less 0xA380; and the pinyin letters A8A1-A8C0 (á é ü ê ń ɑ ɡ...), all
// small, less A8BC and A8BF, which are private-use characters.
inline bool isFullwidthAlnum(uint32_t code) {
    const uint32_t trail = code & 0xFF;
    return code >> 8 == 0xA3 && (trail - 0xB0 <= 9 || (trail | 0x20) - 0xE1 <= 25);
}
inline char asciiOfFullwidth(uint32_t code) { return static_cast<char>((code & 0xFF) - 0x80); }
constexpr uint32_t kPinyinLetters = ~(uint32_t{1} << (0xBC - 0xA1) | uint32_t{1} << (0xBF - 0xA1));
inline bool isPinyinLetter(uint32_t code) {
    const uint32_t at = (code & 0xFF) - 0xA1;  // wraps below A1
    return code >> 8 == 0xA8 && at < 32 && (kPinyinLetters >> at & 1);
}
inline bool isWideLatin(uint32_t code) { return isFullwidthAlnum(code) || isPinyinLetter(code); }
// A character of a run a Latin term is read from: an ASCII letter, digit, joiner or '?', or a
// letter or digit of the above.
inline bool isLatinCode(uint16_t code) {
    return code < 0x8000 ? isLatin(static_cast<unsigned char>(code >> 8)) : isWideLatin(code);
}

// Counts Latin terms by their case-folded text, in an open-addressing table: an article of
// program documentation holds tens of thousands of them. A slot holds a term's hash beside its
// number, so that a probe reads a term only when the hashes agree. The texts stand side by side
// in one buffer, the first spelling of a term after its folded text (unless they are the same),
// the rare other spellings in a list of their own: a counter cleared for the next article or
// piece keeps its memory, and one merged into another is read from front to back. Each term
// keeps where it was first seen, a number that orders terms as the text does (see LatinTerms).
class LatinTermCounter {
  public:
    // The spelling, the same case-folded and its wordHash; whether the term is new.
    bool add(std::string_view spelling, std::string_view folded, uint64_t hash, int32_t times,
             uint64_t seen) {
        if (terms_.size() * 2 >= slots_.size()) grow();
        const uint64_t mask = slots_.size() - 1;
        for (uint64_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = (hash & ~uint64_t{0xFFFFFFFF}) | (terms_.size() + 1);
                const auto length = static_cast<uint32_t>(folded.size());
                const uint64_t text = store(folded);
                terms_.push_back({text, spelling == folded ? text : store(spelling), hash, seen,
                                  length, times, times, kNone});
                return true;
            }
            if ((slot ^ hash) >> 32 != 0) continue;
            Term& t = terms_[(slot & 0xFFFFFFFF) - 1];
            if (this->folded(t) != folded) continue;
            t.count += times;
            if (this->spelling(t) == spelling) {
                t.spellingCount += times;
                return false;
            }
            uint32_t* link = &t.others;
            for (; *link != kNone; link = &others_[*link].next) {
                if (textAt(others_[*link].text, t.length) == spelling) {
                    others_[*link].count += times;
                    return false;
                }
            }
            *link = static_cast<uint32_t>(others_.size());
            others_.push_back({store(spelling), times, kNone});
            return false;
        }
    }

    // Adds what another counter counted in the text after this one's.
    void add(const LatinTermCounter& later) {
        for (const Term& t : later.terms_) {
            const std::string_view folded = later.folded(t);
            add(later.spelling(t), folded, t.hash, t.spellingCount, t.seen);
            for (uint32_t o = t.others; o != kNone; o = later.others_[o].next) {
                add(later.textAt(later.others_[o].text, t.length), folded, t.hash,
                    later.others_[o].count, t.seen);
            }
        }
    }

    size_t size() const { return terms_.size(); }
    uint64_t seen(size_t i) const { return terms_[i].seen; }
    // Calls f(spelling, folded, count) for term i (in the order added), in its most frequent
    // spelling, the first seen of equally frequent ones; the texts live as long as the counter
    // is not changed.
    template <typename F>
    void visit(size_t i, F&& f) const {
        const Term& t = terms_[i];
        uint64_t best = t.spelling;
        int32_t bestCount = t.spellingCount;
        for (uint32_t o = t.others; o != kNone; o = others_[o].next) {
            if (others_[o].count > bestCount) {
                best = others_[o].text;
                bestCount = others_[o].count;
            }
        }
        f(textAt(best, t.length), folded(t), t.count);
    }

    void clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        terms_.clear();
        others_.clear();
        texts_.clear();
    }

  private:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    struct Term {
        uint64_t folded;    // in texts_
        uint64_t spelling;  // the first seen, in texts_
        uint64_t hash;      // of folded
        uint64_t seen;
        uint32_t length;  // of every spelling
        int32_t count;    // of every spelling
        int32_t spellingCount;
        uint32_t others;  // the first other spelling, in the order seen
    };
    struct Spelling {
        uint64_t text;
        int32_t count;
        uint32_t next;
    };

    uint64_t store(std::string_view text) {
        const uint64_t at = texts_.size();
        texts_.append(text);
        return at;
    }
    std::string_view textAt(uint64_t at, uint32_t length) const {
        return std::string_view(texts_).substr(at, length);
    }
    std::string_view folded(const Term& t) const { return textAt(t.folded, t.length); }
    std::string_view spelling(const Term& t) const { return textAt(t.spelling, t.length); }

    void grow() {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
        const uint64_t mask = slots_.size() - 1;
        for (uint32_t i = 0; i < terms_.size(); ++i) {
            const uint64_t hash = terms_[i].hash;
            uint64_t at = hash & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = (hash & ~uint64_t{0xFFFFFFFF}) | (i + 1);
        }
    }

    std::vector<uint64_t> slots_;  // hash >> 32 << 32 | term + 1, 0 for none
    std::vector<Term> terms_;
    std::vector<Spelling> others_;
    std::string texts_;
};

// The Latin terms of an article or of a piece of one, counted in parts by their hash: the
// pieces of a long article, counted at once, are then added part by part at once, where adding
// them one after the other would take as long as a piece's scan. A term first seen in piece i
// as the piece's n-th new term was seen at i << 32 | n.
class LatinTerms {
  public:
    LatinTerms() : counters_(1) {}

    // Clears, for piece `piece` of an article counted in `parts` parts.
    void reset(size_t parts, uint32_t piece) {
        if (counters_.size() < parts) counters_.resize(parts);
        for (size_t p = 0; p < parts; ++p) counters_[p].clear();
        parts_ = parts;
        piece_ = piece;
        new_ = 0;
    }

    // The spelling, and the same case-folded.
    void add(std::string_view spelling, std::string_view folded) {
        const uint64_t hash = wordHash(folded);
        // The part from the hash's high half; the counters' slots come from its low bits.
        const size_t part = ((hash >> 32) * parts_) >> 32;
        new_ += counters_[part].add(spelling, folded, hash, 1, uint64_t{piece_} << 32 | new_);
    }

    // Adds part p of what `later` counted in the text after this one's (in as many parts).
    void addPart(const LatinTerms& later, size_t p) { counters_[p].add(later.counters_[p]); }

    size_t parts() const { return parts_; }
    // The terms new to this piece: its terms' numbers in the order seen run from 0 to this.
    uint32_t newTerms() const { return new_; }

    // Calls f(spelling, folded, count, seen) for each term of part p, in its most frequent
    // spelling as forEachTerm gives it, and where it was first seen.
    template <typename F>
    void forEachTermOf(size_t p, F f) const {
        const LatinTermCounter& c = counters_[p];
        for (size_t i = 0; i < c.size(); ++i) {
            c.visit(i, [&](std::string_view spelling, std::string_view folded, int32_t count) {
                f(spelling, folded, count, c.seen(i));
            });
        }
    }

    // Calls f(spelling, folded, count) for each term in the order first seen, in its most
    // frequent spelling, the first seen of equally frequent ones.
    template <typename F>
    void forEachTerm(F f) const {
        if (parts_ == 1) {
            for (size_t i = 0; i < counters_[0].size(); ++i) counters_[0].visit(i, f);
            return;
        }
        // Each term's place in the order seen: the terms new to the pieces before its piece,
        // and those new to its piece before it; places of terms seen in an earlier piece first
        // stay empty.
        std::vector<uint32_t> newIn;  // per piece, then where its places start
        for (size_t p = 0; p < parts_; ++p) {
            const LatinTermCounter& c = counters_[p];
            for (size_t i = 0; i < c.size(); ++i) {
                const uint64_t seen = c.seen(i);
                const size_t piece = seen >> 32;
                if (newIn.size() <= piece) newIn.resize(piece + 1, 0);
                newIn[piece] = std::max(newIn[piece], static_cast<uint32_t>(seen) + 1);
            }
        }
        uint64_t places = 0;
        for (uint32_t& n : newIn) places += std::exchange(n, static_cast<uint32_t>(places));
        constexpr uint64_t kEmpty = ~uint64_t{0};
        std::vector<uint64_t> order(places, kEmpty);  // part << 32 | term
        for (size_t p = 0; p < parts_; ++p) {
            const LatinTermCounter& c = counters_[p];
            for (size_t i = 0; i < c.size(); ++i) {
                const uint64_t seen = c.seen(i);
                order[newIn[seen >> 32] + static_cast<uint32_t>(seen)] = uint64_t{p} << 32 | i;
            }
        }
        for (const uint64_t x : order) {
            if (x != kEmpty) counters_[x >> 32].visit(static_cast<uint32_t>(x), f);
        }
    }

    std::vector<LatinTerm> terms() const {
        std::vector<LatinTerm> result;
        forEachTerm([&](std::string_view spelling, std::string_view, int32_t count) {
            result.push_back({std::string(spelling), count});
        });
        return result;
    }

  private:
    std::vector<LatinTermCounter> counters_;
    size_t parts_ = 1;
    uint32_t piece_ = 0;
    uint32_t new_ = 0;  // terms new to this piece so far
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
// reach all over the table. The keys of both lexicons are in one table, the system's first.
struct KeyState {
    float logProbability = 0;  // of the key as a word (see WordStatistics)
    float idf = 0;             // of a system entry, 0 for unknown
    uint32_t standalone = 0;
    uint32_t count = 0;  // occurrences
    // Not bytes: stores of bytes may alias anything, and would have the segmentation read its
    // tables' addresses again after each.
    uint16_t latin = 0;  // its text is ASCII and letters and digits of isWideLatin
    uint16_t alone = 0;  // as a lone word: 0 not yet seen, 1 it loses, 2 it wins
};

// What a piece of the segmentation finds of a key, as KeyState holds it, apart from the keys
// the other pieces read.
struct PieceKey {
    uint32_t standalone = 0;
    uint16_t latin = 0;
    uint16_t alone = 0;
};

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// A run of ASCII letters and digits, two characters or more: a word of its own to the
// segmentation, which no lexicon word may start inside of without paying for it.
struct AsciiRun {
    uint32_t start;
    uint32_t end;
};

// The bits set in a byte: the x86-64 baseline has no instruction for it, and the library's
// function is a call per block of characters.
constexpr std::array<uint8_t, 256> kBitsSet = [] {
    std::array<uint8_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b) bits[b] = static_cast<uint8_t>(std::popcount(b));
    return bits;
}();

#if LUMRASK_SSE2
// Of 16 codes from `at`: which are blank, and which are Latin characters (see isLatinCode), a
// bit each. Codes of ASCII characters are the byte << 8, and only those are below 0x8000: their
// high bytes, read as signed, are the only ones not negative, so that the classes of ASCII are
// told apart on the high bytes of all 16 at once; the double-byte letters, on both bytes.
struct CharacterMasks {
    uint32_t blank;
    uint32_t latin;
};

inline CharacterMasks charactersAt(const uint16_t* at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    const __m128i space = _mm_set1_epi16(static_cast<int16_t>(kIdeographicSpace));
    const auto ideographicSpace = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_packs_epi16(_mm_cmpeq_epi16(low, space), _mm_cmpeq_epi16(high, space))));
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    auto is = [](__m128i v, int c) {
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
    };
    const __m128i fullwidth = is(bytes, 0xA3), pinyin = is(bytes, 0xA8);
    const bool wide = _mm_movemask_epi8(_mm_or_si128(fullwidth, pinyin)) != 0;
    if (_mm_movemask_epi8(bytes) == 0xFFFF && !wide) return {ideographicSpace, 0};  // no ASCII
    auto within = [](__m128i v, char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(first - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    const __m128i blank = _mm_or_si128(within(bytes, '\t', '\r'), is(bytes, ' '));
    __m128i latin =
        _mm_or_si128(_mm_or_si128(within(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z'),
                                  within(bytes, '0', '9')),
                     _mm_or_si128(_mm_or_si128(is(bytes, '_'), is(bytes, '+')),
                                  _mm_or_si128(within(bytes, '-', '.'), is(bytes, '?'))));
    if (wide) {
        const __m128i mask = _mm_set1_epi16(0xFF);
        const __m128i trails =
            _mm_packus_epi16(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
        // Unsigned: first <= v <= last.
        auto from = [](__m128i v, int first, int last) {
            const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(first)));
            return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(last - first))),
                                  x);
        };
        const __m128i alnum = _mm_or_si128(
            from(trails, 0xB0, 0xB9), from(_mm_or_si128(trails, _mm_set1_epi8(0x20)), 0xE1, 0xFA));
        const __m128i letter = _mm_andnot_si128(_mm_or_si128(is(trails, 0xBC), is(trails, 0xBF)),
                                                from(trails, 0xA1, 0xC0));
        latin = _mm_or_si128(
            latin, _mm_or_si128(_mm_and_si128(fullwidth, alnum), _mm_and_si128(pinyin, letter)));
    }
    return {static_cast<uint32_t>(_mm_movemask_epi8(blank)) | ideographicSpace,
            static_cast<uint32_t>(_mm_movemask_epi8(latin))};
}
#endif

// What the characters give besides the hits: the Latin terms and the ASCII runs. Returns the
// number of characters that are not blank.
// The characters are the article's from the offset-th on.
uint64_t scanCharacters(std::span<const uint16_t> codes, LatinTerms& latin,
                        std::vector<AsciiRun>& runs, uint32_t offset = 0) {
    const size_t n = codes.size();
    auto byteOf = [&](size_t p) { return static_cast<unsigned char>(codes[p] >> 8); };
    auto isBlank = [&](size_t p) {
        return codes[p] < 0x8000 ? isBlankByte(byteOf(p)) : codes[p] == kIdeographicSpace;
    };
    auto runEnd = [&](size_t p) {
        while (p < n && isLatinCode(codes[p])) ++p;
        return p;
    };
    // The bytes of a run, as written (fullwidth forms as ASCII) and case-folded; they only grow,
    // so that a run seldom writes more than its bytes.
    std::string spellingBytes, foldedBytes;
    // The run of Latin characters [p, end): its ASCII runs and its term, in one pass.
    auto latinRun = [&](size_t p, size_t end) {
        const size_t length = end - p;
        if (length < 2) return;  // neither an ASCII run nor a term
        if (spellingBytes.size() < 2 * length + 8) {
            spellingBytes.resize(2 * length + 8);
            foldedBytes.resize(2 * length + 8);
        }
        char* const spelling = spellingBytes.data();
        char* const folded = foldedBytes.data();
        size_t alnum = p;  // where the ASCII run at i began
        // Character i is no ASCII letter or digit.
        auto breakAt = [&](size_t i) {
            if (i - alnum > 1) {
                runs.push_back(
                    {offset + static_cast<uint32_t>(alnum), offset + static_cast<uint32_t>(i)});
            }
            alnum = i + 1;
        };
        // Of what is written so far: its bytes, the first '?' among them, whether there is a
        // letter, and how many characters take two bytes.
        size_t o = 0;
        size_t lost = SIZE_MAX;
        bool letter = false;
        size_t wide = 0;
        size_t i = p;
#if LUMRASK_SSE2
        // Eight characters at a time, their bytes written at once: the term's hash then reads
        // them eight at a time, which bytes written one by one would stall. Up to the first
        // double-byte character, which goes one by one below.
        for (; i < end && i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes.data() + i));
            const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(v, 8), _mm_setzero_si128());
            const uint32_t inRun = end - i < 8 ? (1u << (end - i)) - 1 : 0xFF;
            if (static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & inRun) break;
            const __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                  _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
            const __m128i lower = _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(spelling + o), bytes);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(folded + o), lower);
            auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
            const uint32_t question = static_cast<uint32_t>(_mm_movemask_epi8(is('?'))) & inRun;
            const uint32_t small = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
                                       _mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1))))) &
                                   inRun;
            uint32_t breaks =
                (static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(
                     _mm_or_si128(is('+'), is('-')), _mm_or_si128(is('_'), is('.'))))) &
                 inRun) |
                question;
            if (question != 0 && lost == SIZE_MAX)
                lost = o + static_cast<size_t>(std::countr_zero(question));
            letter |= small != 0;
            for (; breaks != 0; breaks &= breaks - 1)
                breakAt(i + static_cast<size_t>(std::countr_zero(breaks)));
            o += std::min<size_t>(8, end - i);
        }
#endif
        for (; i < end; ++i) {
            const uint16_t code = codes[i];
            if (code >= 0x8000) {
                breakAt(i);
                if (isFullwidthAlnum(code)) {
                    const char b = asciiOfFullwidth(code);
                    letter |= isLetter(static_cast<unsigned char>(b));
                    spelling[o] = b;
                    folded[o] = foldByte(b);
                    ++o;
                } else {
                    letter = true;  // a pinyin letter
                    spelling[o] = folded[o] = static_cast<char>(code >> 8);
                    spelling[o + 1] = folded[o + 1] = static_cast<char>(code & 0xFF);
                    o += 2;
                    ++wide;
                }
                continue;
            }
            const auto b = static_cast<unsigned char>(code >> 8);
            if (b == '?' && lost == SIZE_MAX) lost = o;
            letter |= isLetter(b);
            if (!isAlnum(b)) breakAt(i);
            spelling[o] = static_cast<char>(b);
            folded[o] = foldByte(static_cast<char>(b));
            ++o;
        }
        if (end - alnum > 1) {
            runs.push_back(
                {offset + static_cast<uint32_t>(alnum), offset + static_cast<uint32_t>(end)});
        }
        // Without the joiners around it and the question marks after it. A '?' inside is a lost
        // letter: the word is left out whole rather than cut.
        auto at = [&](size_t k) { return static_cast<unsigned char>(spelling[k]); };
        size_t first = 0, stop = o;
        while (first < stop && isJoiner(at(first))) ++first;
        while (stop > first && (isJoiner(at(stop - 1)) || at(stop - 1) == '?')) --stop;
        if (letter && lost >= stop && stop - first - wide >= 2) {
            latin.add(std::string_view(spelling + first, stop - first),
                      std::string_view(folded + first, stop - first));
        }
    };

    uint64_t blanks = 0;
    size_t p = 0;
#if LUMRASK_SSE2
    // Sixteen characters at a time: the Latin runs inside them are found in their mask, and
    // only a run that goes on past them is followed character by character. Latin characters
    // are never blank, so that the block's blanks are those before its runs and between them.
    while (p + 16 <= n) {
        const CharacterMasks m = charactersAt(codes.data() + p);
        blanks += kBitsSet[m.blank & 0xFF] + kBitsSet[m.blank >> 8 & 0xFF];
        size_t next = p + 16;
        for (uint32_t latinBits = m.latin; latinBits != 0;) {
            const auto first = static_cast<unsigned>(std::countr_zero(latinBits));
            const auto length = static_cast<unsigned>(std::countr_one(latinBits >> first));
            if (first + length == 16) {
                next = runEnd(next);
                latinRun(p + first, next);
                break;
            }
            latinRun(p + first, p + first + length);
            latinBits &= ~(((1u << length) - 1) << first);
        }
        p = next;
    }
#endif
    while (p < n) {
        if (isLatinCode(codes[p])) {
            const size_t end = runEnd(p);
            latinRun(p, end);
            p = end;
        } else {
            blanks += isBlank(p);
            ++p;
        }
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
//
// The keys' log probabilities are read from keys, and what the segmentation finds of them is
// written to own: the keys themselves when the article is one piece, or a table of a piece's (see
// PieceKey).
template <typename Own>
void segment(std::span<const uint16_t> codes, const WordStatistics& statistics,
             std::span<const EntryTrie::Hit> hits, std::span<const KeyState> keys,
             std::span<Own> own, std::span<const AsciiRun> runs) {
    // The best path to a cell, back to its last word of a lexicon: link << 32 | edge. When the
    // path ends in such a word, edge is its key + 1 and link the cell where it starts; when it
    // ends in a fall-back, edge is 0 and link the cell where its last word of a lexicon ends (0:
    // none). So going back along the path takes a step per word of the lexicons only.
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
    const double unknown = statistics.logProbabilityOf(1);
    auto characterLogProbability = [&](size_t p) {
        return statistics.characterLogProbability(static_cast<uint16_t>(codes[p]));
    };
    // Marks a found key whose text is Latin (see KeyState), from one of its hits.
    auto latinCode = [](uint16_t c) { return c < 0x8000 || isWideLatin(c); };
    auto markLatin = [&](Own& key, const EntryTrie::Hit& h) {
        if (latinCode(codes[h.start]) && !key.latin) {
            key.latin =
                std::all_of(codes.begin() + h.start, codes.begin() + h.start + h.length, latinCode);
        }
    };

    const EntryTrie::Hit* hit = hits.data();
    const EntryTrie::Hit* const hitsEnd = hits.data() + hits.size();
    const AsciiRun* run = runs.data();
    const AsciiRun* const runsEnd = runs.data() + runs.size();
    auto nextHit = [&] { return hit != hitsEnd ? uint64_t{hit->start} : kNever; };
    auto nextRun = [&] { return run != runsEnd ? uint64_t{run->start} : kNever; };
    // The keys of the hits ahead are fetched early: tens of thousands of them do not stay near.
    constexpr size_t kAhead = 16;
    auto fetchAhead = [&] {
        if (hitsEnd - hit > static_cast<std::ptrdiff_t>(kAhead)) {
            __builtin_prefetch(&keys[hit[kAhead].found]);
            if constexpr (!std::is_same_v<Own, KeyState>)
                __builtin_prefetch(&own[hit[kAhead].found]);
        }
    };
    for (;;) {
        const uint64_t at = std::min(nextHit(), nextRun());
        if (at == kNever) break;
        fetchAhead();

        if (nextRun() != at) {
            // A lone hit: nothing else starts before it ends.
            const EntryTrie::Hit& h = *hit;
            const uint64_t following =
                std::min(hit + 1 != hitsEnd ? uint64_t{hit[1].start} : kNever, nextRun());
            if (following >= at + h.length) {
                Own& key = own[h.found];
                if (key.alone == 0) {
                    double characters = 0;
                    for (size_t p = at; p < at + h.length; ++p)
                        characters += characterLogProbability(p);
                    key.alone = characters > keys[h.found].logProbability ? 1 : 2;
                }
                key.standalone += key.alone - 1u;
                markLatin(key, h);
                ++hit;
                continue;
            }
        } else if (nextHit() >= run->end) {
            // A lone ASCII run holds no word of the lexicons (runs never overlap).
            ++run;
            continue;
        }

        // A cluster, from `at` to where no edge crosses.
        const uint64_t base = at;
        uint64_t reach = at;
        double score = 0;  // of the best path to the character
        cells[0] = {0, 0};
        for (uint64_t p = at; p == at || p < reach; ++p) {
            const auto from = static_cast<uint32_t>(p - base);
            makeRoom(from);
            for (; hit != hitsEnd && hit->start == p; ++hit) {
                fetchAhead();
                choose(cells[from + hit->length], score + keys[hit->found].logProbability,
                       back(from, hit->found + 1));
                reach = std::max(reach, p + hit->length);
                markLatin(own[hit->found], *hit);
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
            choose(next, score + characterLogProbability(p), back(lastWord, 0));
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
            ++own[static_cast<uint32_t>(b) - 1].standalone;
            cell = lastWordOf(static_cast<size_t>(b >> 32));
        }
        // Most clusters are a few cells: those are cleared without a loop to mispredict (the
        // cells past the end are clear already, and there are kRoom of them).
        static_assert(kRoom >= 8);
        for (size_t cell = 0; cell < 8; ++cell) cells[cell].best = kNone;
        for (size_t cell = 8; cell <= end; ++cell) cells[cell].best = kNone;
    }
}

// Where the graph of the article may be cut near a hit: the start of a hit from it on, before
// hit `until`, that no hit or ASCII run before it reaches past. The places of the first hit and
// run after the cut; none when there is no such start.
struct Cut {
    size_t hit;
    size_t run;
};
std::optional<Cut> cutNear(std::span<const EntryTrie::Hit> hits, std::span<const AsciiRun> runs,
                           size_t near, size_t until) {
    const auto byStart = [](const auto& a, uint32_t start) { return a.start < start; };
    const uint32_t middle = hits[near].start;
    // No hit reaches further than the longest walk.
    size_t h = std::lower_bound(hits.begin(), hits.end(),
                                middle - std::min(middle, EntryTrie::kLongestWalk), byStart) -
               hits.begin();
    uint64_t reach = 0;
    for (; h < until; ++h) {
        const uint32_t at = hits[h].start;
        if (at >= middle && at >= reach) {
            const size_t r = std::lower_bound(runs.begin(), runs.end(), at, byStart) - runs.begin();
            if (r == 0 || runs[r - 1].end <= at) return Cut{h, r};
        }
        reach = std::max<uint64_t>(reach, uint64_t{at} + hits[h].length);
    }
    return std::nullopt;
}

// segment(), in pieces at once (see runInParts) where the graph can be cut, a piece per core
// and at least kFewest hits each: each piece writes to a table of its own, added after. The
// parts `beside` of besideParts run in the same round, unless there are none: after the pieces,
// on the cores whose pieces end first.
void segmentInParts(std::span<const uint16_t> codes, const WordStatistics& statistics,
                    std::span<const EntryTrie::Hit> hits, std::span<KeyState> keys,
                    std::span<const AsciiRun> runs, bool inParts, size_t besideParts,
                    const std::function<void(size_t)>& beside) {
    constexpr size_t kFewest = 1 << 10;
    const size_t wanted = inParts ? std::min(partsAtOnce(), hits.size() / kFewest) : 1;
    std::vector<Cut> cuts{{0, 0}};
    for (size_t i = 1; i < wanted; ++i) {
        const std::optional<Cut> cut =
            cutNear(hits, runs, hits.size() * i / wanted, hits.size() * (i + 1) / wanted);
        if (cut && cut->hit > cuts.back().hit) cuts.push_back(*cut);
    }
    const size_t pieces = cuts.size();
    const std::span<const KeyState> read(keys);
    if (pieces == 1) {
        runInParts(1 + besideParts, [&](size_t i) {
            i == 0 ? segment(codes, statistics, hits, read, keys, runs) : beside(i - 1);
        });
        return;
    }
    cuts.push_back({hits.size(), runs.size()});
    thread_local std::vector<std::vector<PieceKey>> pieceTables;
    std::vector<std::vector<PieceKey>>& tables = pieceTables;  // parts have their own by name
    if (tables.size() < pieces) tables.resize(pieces);
    // Every piece writes to a table of its own: one writing to the keys themselves, whose
    // log probabilities the others read, would have their cache lines go back and forth between
    // cores.
    runInParts(pieces + besideParts, [&](size_t i) {
        if (i >= pieces) {
            beside(i - pieces);
            return;
        }
        const auto piece = hits.subspan(cuts[i].hit, cuts[i + 1].hit - cuts[i].hit);
        const auto pieceRuns = runs.subspan(cuts[i].run, cuts[i + 1].run - cuts[i].run);
        std::vector<PieceKey>& table = tables[i];
        table.assign(keys.size(), {});
        segment(codes, statistics, piece, read, std::span<PieceKey>(table), pieceRuns);
    });
    runInParts(pieces, [&](size_t part) {
        for (size_t k = keys.size() * part / pieces; k < keys.size() * (part + 1) / pieces; ++k) {
            for (size_t i = 0; i < pieces; ++i) {
                keys[k].standalone += tables[i][k].standalone;
                keys[k].latin |= tables[i][k].latin;
            }
        }
    });
}

// Calls f(code) for each character of GBK text (a lone lead byte at the end is a character of
// its own) until it returns false; whether none did.
template <typename F>
bool allCharacters(std::string_view s, F f) {
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t code = static_cast<unsigned char>(s[i]);
        if (isLeadByte(static_cast<unsigned char>(code)) && i + 1 < s.size())
            code = code << 8 | static_cast<unsigned char>(s[++i]);
        if (!f(code)) return false;
    }
    return true;
}

// Whether text is all ASCII and letters and digits of isWideLatin.
bool isLatinText(std::string_view s) {
    return allCharacters(s, [](uint32_t code) { return code < 0x80 || isWideLatin(code); });
}

// Latin text as a Latin term reads it: fullwidth forms as ASCII, ASCII capitals folded.
std::string foldLatin(std::string_view s) {
    std::string folded;
    folded.reserve(s.size());
    allCharacters(s, [&](uint32_t code) {
        if (code < 0x100) {
            folded += foldByte(static_cast<char>(code));
        } else if (isFullwidthAlnum(code)) {
            folded += foldByte(asciiOfFullwidth(code));
        } else {
            folded += static_cast<char>(code >> 8);
            folded += static_cast<char>(code & 0xFF);
        }
        return true;
    });
    return folded;
}

uint64_t characterCount(std::string_view s) {
    uint64_t n = 0;
    for (size_t i = 0; i < s.size(); ++i, ++n) {
        if (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return n;
}

// A row's place in the ranking: the weight, largest first, then the count, largest first,
// then the row (rows are made in the extraction's order), as numbers that sort ascending.
struct RankKey {
    uint64_t weight;
    uint32_t count;
    uint32_t row;

    bool operator<(const RankKey& o) const {
        if (weight != o.weight) return weight < o.weight;
        return count != o.count ? count < o.count : row < o.row;
    }
    // Digit d of weight and count, 96 bits: the row needs no digits of its own, as the ranks
    // are made in the order of their rows and the sort keeps the order of equal keys.
    static uint32_t digit(const RankKey& k, unsigned d) {
        return digitOf(k.weight >> 32, k.weight << 32 | k.count, d);
    }
    static constexpr unsigned kDigits = 9;
};

RankKey rankKey(double weight, int32_t count, size_t row) {
    // Non-negative doubles order as their bit patterns do (+ 0.0 makes -0 into 0).
    return {~std::bit_cast<uint64_t>(weight + 0.0), static_cast<uint32_t>(INT32_MAX - count),
            static_cast<uint32_t>(row)};
}

// Sorts ranks: a few hundred sort faster by comparison than by the radix sort's passes over its
// tables (no two ranks are equal, so that both give the same order).
void sortRanks(std::vector<RankKey>& ranks) {
    constexpr size_t kFewestForRadix = 512;
    if (ranks.size() < kFewestForRadix) {
        std::sort(ranks.begin(), ranks.end());
    } else {
        radixSort(ranks, RankKey::kDigits, RankKey::digit);
    }
}

}  // namespace

KeywordModel KeywordModel::builtIn() {
    return {WordStatistics::builtIn(), IdfTable::builtIn(), StopWords::builtIn()};
}

struct ArticleCharacters::Read {
    LatinTerms latin;
    std::vector<AsciiRun> runs;
    uint64_t nonBlank = 0;
};

ArticleCharacters::ArticleCharacters(std::string_view article) : read_(std::make_unique<Read>()) {
    LargeVector<uint16_t> codes;
    decodeCharacters(article, codes);
    read_->nonBlank = scanCharacters(codes, read_->latin, read_->runs);
}
ArticleCharacters::~ArticleCharacters() = default;
ArticleCharacters::ArticleCharacters(ArticleCharacters&&) noexcept = default;
ArticleCharacters& ArticleCharacters::operator=(ArticleCharacters&&) noexcept = default;

std::vector<LatinTerm> findLatinTerms(std::string_view article) {
    return ArticleCharacters(article).read().latin.terms();
}

// What the segmentation finds of an extraction, for its rows.
struct Findings {
    Findings(const LexiconHits* system, const LexiconHits* user, std::vector<KeyState>& keyTable,
             std::vector<uint64_t>* byEntryTables, std::vector<int32_t>& twinTable,
             LatinTerms& latinTable)
        : hits{system, user},
          keys(keyTable),
          byEntry(byEntryTables),
          twin(twinTable),
          ownLatin(latinTable) {}

    const LexiconHits* hits[2];  // system, user; either may be null
    // Both lexicons' keys found, in one table: the system's, then the user's from `offset`;
    // a user key of a system key's text adds its standalone count to that one's.
    std::vector<KeyState>& keys;
    size_t offset = 0;
    // Per lexicon, its keys in the order of their entries (entry << 32 | key in the table), so
    // that what is looked up per entry is read from front to back; and how many of its first
    // keys found are too long to be walked.
    std::vector<uint64_t>* byEntry;
    size_t unwalked[2] = {};
    std::vector<int32_t>& twin;  // per user key, the system's key of its text, or -1; or none
    double characters = 1;       // that are not blank, at least one
    LatinTerms& ownLatin;        // read here, to be reset first
    const LatinTerms* latin = &ownLatin;  // the article's, or those read beforehand
    // Per piece the Latin terms were read in, where the places of its new terms start, in the
    // order seen; then the places of all.
    std::vector<uint32_t> latinFrom;

    // A Latin term's place in the order seen (gaps where a term seen in an earlier piece was new
    // to a later one too).
    uint32_t latinPlace(uint64_t seen) const {
        return latinFrom[seen >> 32] + static_cast<uint32_t>(seen);
    }

    // Whether the key (in the table) of lexicon i is in another's row: a user key of a system
    // key's text.
    bool merged(size_t i, uint32_t key) const {
        return i == 1 && !twin.empty() && twin[key - offset] >= 0;
    }
    // Its standalone count: the segmentation's, or for keys too long to walk, its count.
    uint32_t standalone(size_t i, uint32_t key) const {
        const size_t first = i == 0 ? 0 : offset;
        return key - first < unwalked[i] ? keys[key].count : keys[key].standalone;
    }
};

// Ordering fewer keys than this in a part of its own costs more than it saves.
constexpr size_t kFewestKeysPerPart = 1 << 13;

// The keys found, by lexicon in the order of their entries; in parts at once (see runInParts)
// when there are many and parts > 1.
void orderKeys(Findings& f, size_t parts = 1) {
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
            // Dealt into buckets by their entries' high bits, each piece's keys to their places
            // in each bucket; then each piece sorts the buckets that start in its share.
            const auto entries = static_cast<uint32_t>(list.count());
            const int bits = std::bit_width(entries);
            const int shift = std::max(bits - 12, 0);
            const size_t buckets = size_t{entries >> shift} + 1;
            thread_local std::vector<std::vector<uint32_t>> tables;
            std::vector<std::vector<uint32_t>>& at = tables;  // parts have their own by name
            if (at.size() < pieces) at.resize(pieces);
            runInParts(pieces, [&](size_t piece) {
                std::vector<uint32_t>& count = at[piece];
                count.assign(buckets, 0);
                for (size_t k = n * piece / pieces; k < n * (piece + 1) / pieces; ++k)
                    ++count[entryOf(k) >> shift];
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
                for (size_t k = n * piece / pieces; k < n * (piece + 1) / pieces; ++k) {
                    const uint32_t e = entryOf(k);
                    byEntry[next[e >> shift]++] = uint64_t{e} << 32 | (first + k);
                }
            });
            runInParts(pieces, [&](size_t piece) {
                const auto from = static_cast<uint32_t>(n * piece / pieces);
                const auto to = static_cast<uint32_t>(n * (piece + 1) / pieces);
                size_t b = std::lower_bound(bucketFrom.begin(), bucketFrom.end() - 1, from) -
                           bucketFrom.begin();
                for (; b < buckets && bucketFrom[b] < to; ++b) {
                    std::sort(byEntry.begin() + bucketFrom[b], byEntry.begin() + bucketFrom[b + 1]);
                }
            });
        }
        // The keys too long to be walked come first, without hits: words wherever they occur.
        size_t& unwalked = f.unwalked[i];
        unwalked = 0;
        while (unwalked < hits->keys.size() &&
               characterCount(list.entry(static_cast<int32_t>(
                   trie.entriesOfKey(hits->keys[unwalked])[0]))) > EntryTrie::kLongestWalk) {
            ++unwalked;
        }
    }
}

// The states of the keys [begin, end) of the table, in the order found: their counts, and the
// figures the segmentation weighs them by.
void stateKeys(Findings& f, const WordStatistics& statistics, size_t begin, size_t end) {
    const auto userLogProbability = static_cast<float>(statistics.logProbabilityOf(
        static_cast<uint64_t>(std::max(1.0, statistics.total() * kUserEntryShare))));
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
            key.logProbability = figures.logProbability;
            key.idf = figures.idf;
        } else {
            key.logProbability = unknownLogProbability;
        }
        f.keys[n] = key;
    }
}

// The hits of both lexicons together, once their keys are weighed.
std::span<const EntryTrie::Hit> mergeHits(Findings& f) {
    const LexiconHits* system = f.hits[0];
    const LexiconHits* user = f.hits[1];
    const size_t offset = f.offset;
    std::vector<KeyState>& keys = f.keys;

    // A user key of the same text as a system key hits wherever that one does: it is the same
    // keyword, and weighs as the more probable of the two. Its hits are the segmentation's
    // after the system's at the same place.
    std::vector<int32_t>& twin = f.twin;
    twin.clear();
    thread_local std::vector<EntryTrie::Hit> merged;
    std::span<const EntryTrie::Hit> hits;
    if (system && user && !user->hits.empty()) {
        twin.assign(user->keys.size(), -1);
        const auto& s = system->hits;
        const auto& u = user->hits;
        merged.clear();
        merged.reserve(s.size() + u.size());
        // Both lists run by start, shorter first: merged so, the system's hit first of two of
        // the same place and length, which are the same text.
        const auto before = [](const EntryTrie::Hit& a, const EntryTrie::Hit& b) {
            return a.start != b.start ? a.start < b.start : a.length < b.length;
        };
        for (size_t i = 0, j = 0; i < s.size() || j < u.size();) {
            if (j == u.size() || (i < s.size() && !before(u[j], s[i]))) {
                if (j < u.size() && s[i].start == u[j].start && s[i].length == u[j].length &&
                    twin[u[j].found] < 0) {
                    twin[u[j].found] = static_cast<int32_t>(s[i].found);
                    float& logProbability = keys[offset + u[j].found].logProbability;
                    logProbability = std::max(logProbability, keys[s[i].found].logProbability);
                }
                merged.push_back(s[i++]);
            } else {
                merged.push_back(
                    {u[j].start, u[j].length, static_cast<uint32_t>(offset) + u[j].found});
                ++j;
            }
        }
        hits = merged;
    } else if (system && !system->hits.empty()) {
        hits = system->hits;
    } else if (user) {
        hits = user->hits;  // the table holds the user's keys alone
    }
    return hits;
}

Findings& analyse(std::string_view article, const LexiconHits* systemHits,
                  const LexiconHits* userHits, const WordStatistics& statistics, bool sideBySide,
                  const ArticleCharacters* given) {
    // The first split comes after the keys are ordered: the kept threads wake meanwhile.
    if (sideBySide) wakeSideBySide();
    thread_local std::vector<KeyState> keyTable;
    thread_local std::vector<uint64_t> byEntryTables[2];
    thread_local std::vector<int32_t> twinTable;
    // Kept from call to call, as the other tables are: a thousand terms' tables made anew would
    // be fresh memory for every article.
    thread_local LatinTerms latinTable;
    thread_local std::optional<Findings> findings;
    findings.emplace(systemHits, userHits, keyTable, byEntryTables, twinTable, latinTable);
    Findings& f = *findings;
    const LexiconHits* system = f.hits[0];
    const LexiconHits* user = f.hits[1];
    const size_t offset = f.offset = system ? system->keys.size() : 0;
    std::vector<KeyState>& keys = f.keys;
    const size_t found = offset + (user ? user->keys.size() : 0);
    const size_t orderParts = sideBySide && found >= 2 * kFewestKeysPerPart ? partsAtOnce() : 1;
    keys.resize(found);  // each state is written whole

    // The article's characters as the walks decoded them, or decoded here when no lexicon was
    // walked.
    const LargeVector<uint16_t>* codes = nullptr;
    for (const LexiconHits* h : f.hits) {
        if (!codes && h && !h->codes.empty()) codes = &h->codes;
    }
    thread_local LargeVector<uint16_t> decoded;
    if (!codes) {
        decodeCharacters(article, decoded);
        codes = &decoded;
    }
    // Part i of `parts` of the keys' states.
    auto statePart = [&](size_t i, size_t parts) {
        stateKeys(f, statistics, found * i / parts, found * (i + 1) / parts);
    };
    // Part i of `besideParts` of what is done beside the segmentation, if any.
    std::function<void(size_t)> beside;
    size_t besideParts = 0;
    // (A part beside names this thread's tables through references: by name it would find its
    // own thread's.)
    thread_local std::vector<AsciiRun> runTable;
    std::vector<AsciiRun>& ownRuns = runTable;
    ownRuns.clear();
    std::span<const AsciiRun> runs;
    if (given) {
        orderKeys(f, orderParts);
        const size_t pieces = sideBySide ? partsAtOnce() : 1;
        runInParts(pieces, [&](size_t i) { statePart(i, pieces); });
        const ArticleCharacters::Read& read = given->read();
        f.latin = &read.latin;
        f.latinFrom = {0, read.latin.newTerms()};
        runs = read.runs;
        f.characters = static_cast<double>(std::max<uint64_t>(read.nonBlank, 1));
    } else if (!sideBySide) {
        orderKeys(f);
        statePart(0, 1);
        f.ownLatin.reset(1, 0);
        f.characters =
            static_cast<double>(std::max<uint64_t>(scanCharacters(*codes, f.ownLatin, ownRuns), 1));
        f.latinFrom = {0, f.ownLatin.newTerms()};
        runs = ownRuns;
    } else {
        // The characters' scan needs nothing of the keys: it runs in pieces at once, the first
        // beside their order, the others beside their states, a share each, and so each shorter
        // by as long as that takes (ordering a key, or finding its state, takes about as long as
        // scanning four characters). A piece ends where no Latin term goes on.
        const size_t pieces = partsAtOnce();
        const size_t n = codes->size();
        // Keys too many to order in the time a piece takes to scan are ordered in pieces first,
        // and then every piece finds states.
        const bool orderFirst = orderParts > 1 && 4 * found * pieces >= n + 4 * found;
        if (orderFirst) orderKeys(f, orderParts);
        const size_t ordered = orderFirst ? 0 : found;
        const size_t firstState = orderFirst || pieces == 1 ? 0 : 1;
        const size_t stating = pieces - firstState;
        const size_t share = (n + 4 * ordered + 4 * found) / pieces;
        const size_t firstWork = 4 * ordered + (firstState == 0 ? 4 * found / stating : 0);
        const size_t firstEnd = share - std::min(share, firstWork);
        std::vector<size_t> bounds(pieces + 1, n);
        bounds[0] = 0;
        for (size_t i = 1; i < pieces; ++i) {
            size_t at =
                std::min(n, firstEnd + (n - std::min(n, firstEnd)) * (i - 1) / (pieces - 1));
            at = std::max(at, bounds[i - 1]);
            while (at < n && at > 0 && isLatinCode((*codes)[at - 1])) ++at;
            bounds[i] = at;
        }
        struct alignas(kCacheLine) Piece {
            LatinTerms latin;
            std::vector<AsciiRun> runs;
            uint64_t characters = 0;
        };
        thread_local std::vector<Piece> pieceTable;
        std::vector<Piece>& later = pieceTable;  // parts have their own by name
        if (later.size() < pieces - 1) later.resize(pieces - 1);
        uint64_t characters = 0;
        const std::span<const uint16_t> all(*codes);
        runInParts(pieces, [&](size_t i) {
            const std::span<const uint16_t> part =
                all.subspan(bounds[i], bounds[i + 1] - bounds[i]);
            if (i >= firstState) statePart(i - firstState, stating);
            if (i == 0) {
                if (!orderFirst) orderKeys(f, orderParts);
                f.ownLatin.reset(pieces, 0);
                characters = scanCharacters(part, f.ownLatin, ownRuns);
                return;
            }
            Piece& p = later[i - 1];
            p.latin.reset(pieces, static_cast<uint32_t>(i));
            p.runs.clear();
            p.characters = scanCharacters(part, p.latin, p.runs, static_cast<uint32_t>(bounds[i]));
        });
        // The pieces' terms are added part by part at once, to the first's, beside the
        // segmentation.
        if (pieces > 1) {
            beside = [&f, &later = later, pieces](size_t part) {
                for (size_t i = 0; i + 1 < pieces; ++i) f.ownLatin.addPart(later[i].latin, part);
            };
            besideParts = pieces;
        }
        f.latinFrom.assign(1, 0);
        f.latinFrom.push_back(f.ownLatin.newTerms());
        for (size_t i = 0; i + 1 < pieces; ++i)
            f.latinFrom.push_back(f.latinFrom.back() + later[i].latin.newTerms());
        for (size_t i = 0; i + 1 < pieces; ++i) {
            ownRuns.insert(ownRuns.end(), later[i].runs.begin(), later[i].runs.end());
            characters += later[i].characters;
        }
        runs = ownRuns;
        f.characters = static_cast<double>(std::max<uint64_t>(characters, 1));
    }
    const std::span<const EntryTrie::Hit> hits = mergeHits(f);
    segmentInParts(*codes, statistics, hits, keys, runs, sideBySide, besideParts, beside);

    const std::vector<int32_t>& twin = f.twin;
    if (!twin.empty()) {
        for (size_t n = 0; n < twin.size(); ++n) {
            if (twin[n] < 0) continue;
            uint32_t& standalone = keys[static_cast<size_t>(twin[n])].standalone;
            standalone = static_cast<uint32_t>(std::min<uint64_t>(
                uint64_t{standalone} + keys[offset + n].standalone, uint32_t{INT32_MAX}));
        }
    }
    return f;
}

std::vector<RecommendedKeyword> keywordFigures(std::string_view article, const LexiconHits* system,
                                               const LexiconHits* user, const KeywordModel& model,
                                               bool sideBySide, const ArticleCharacters* given) {
    const Findings& f = analyse(article, system, user, model.statistics, sideBySide, given);
    std::vector<RecommendedKeyword> figures;
    for (size_t i = 0; i < 2; ++i) {
        if (!f.hits[i]) continue;
        const LexiconList& list = *f.hits[i]->list;
        for (const uint64_t x : f.byEntry[i]) {
            const auto k = static_cast<uint32_t>(x);
            if (f.merged(i, k)) continue;
            const auto e = static_cast<int32_t>(x >> 32);
            const std::string_view text = list.entry(e);
            const auto count = static_cast<int32_t>(std::min<uint32_t>(f.keys[k].count, INT32_MAX));
            const auto standalone =
                static_cast<int32_t>(std::min<uint32_t>(f.standalone(i, k), INT32_MAX));
            figures.push_back(
                {std::string(text), count, standalone,
                 100.0 * count * static_cast<double>(characterCount(text)) / f.characters,
                 model.idf.idf(text, i == 0 ? int64_t{e} : -1) * standalone});
        }
    }
    return figures;
}

std::vector<RecommendedKeyword> recommendKeywords(std::string_view article,
                                                  const LexiconHits* system,
                                                  const LexiconHits* user,
                                                  const KeywordModel& model, size_t top,
                                                  bool sideBySide, const ArticleCharacters* given) {
    Findings& f = analyse(article, system, user, model.statistics, sideBySide, given);
    const std::vector<KeyState>& keys = f.keys;
    const double characters = f.characters;
    // The rows, their texts still where they are (the lexicons, the Latin terms), so that only
    // the view handed back copies them, and in its order. Kept from call to call: fresh memory
    // of this size costs a page fault per 4 KiB.
    struct Row {
        std::string_view keyword;
        int32_t count;
        int32_t standalone;
        double density;
        double weight;
    };
    // A key's row stands at the key's place: the system's keys in the order of their entries,
    // then the user's, then the Latin terms in the order seen. Keys that make no row leave their
    // places empty, so that the pieces below write their rows at once, and a row's place is its
    // place in the extraction's order, which breaks the ranking's ties.
    thread_local std::vector<Row> rowTable;
    std::vector<Row>& rows = rowTable;  // parts have their own by name
    const size_t keyRows = f.byEntry[0].size() + f.byEntry[1].size();
    rows.resize(keyRows + f.latinFrom.back());
    // What a piece of the keys makes: the ranks of its rows, sorted, and the Latin keywords
    // among them (folded, so that Latin terms repeat none).
    struct alignas(kCacheLine) Ranked {
        std::vector<RankKey> ranked;
        std::unordered_set<std::string> latin;
    };
    // Those of the keys byEntry[begin, end) of lexicon i, whose rows start at `place`.
    auto collect = [&](uint32_t i, size_t begin, size_t end, size_t place, Ranked& out) {
        const LexiconList& list = *f.hits[i]->list;
        // The keys that make rows, then their texts: reading texts from all over the lexicon
        // goes faster a few at a time, in a loop that does nothing else.
        struct Candidate {
            uint32_t entry;
            uint32_t count;
            uint32_t standalone;
            float idf;
            size_t place;
            std::string_view text;
        };
        thread_local std::vector<Candidate> candidates;
        candidates.clear();
        const size_t first = i == 0 ? 0 : f.offset;
        // The built-in IDF of a system entry came with its log probability; another table is asked.
        const bool entryIdf = i == 0 && model.idf.isOf(model.statistics);
        auto idfOf = [&](const Candidate& c) {
            if (entryIdf) {
                return c.entry < model.statistics.entryCount() && c.idf > 0 ? double{c.idf}
                                                                            : model.idf.fallback();
            }
            return model.idf.idf(c.text, i == 0 ? int64_t{c.entry} : -1);
        };
        // The keys' states stand in the order first hit, not the entries': fetched ahead.
        constexpr size_t kKeysAhead = 16;
        for (size_t n = begin; n < end; ++n) {
            if (n + kKeysAhead < end)
                __builtin_prefetch(&keys[static_cast<uint32_t>(f.byEntry[i][n + kKeysAhead])]);
            const uint64_t x = f.byEntry[i][n];
            const auto k = static_cast<uint32_t>(x);
            if (f.merged(i, k)) continue;  // in the system's row
            const auto e = static_cast<uint32_t>(x >> 32);
            const KeyState& key = keys[k];
            if (k - first < f.unwalked[i] ? isLatinText(list.entry(static_cast<int32_t>(e)))
                                          : key.latin != 0) {
                out.latin.insert(foldLatin(list.entry(static_cast<int32_t>(e))));
            }
            const uint32_t standalone = f.standalone(i, k);
            if (standalone != 0)
                candidates.push_back({e, key.count, standalone, key.idf, place + n - begin, {}});
        }
        for (Candidate& c : candidates) c.text = list.entry(static_cast<int32_t>(c.entry));
        constexpr size_t kAhead = 8;
        for (size_t j = 0; j < candidates.size(); ++j) {
            if (j + kAhead < candidates.size())
                __builtin_prefetch(candidates[j + kAhead].text.data());
            const Candidate& c = candidates[j];
            if (model.stopWords.contains(c.text)) continue;
            const auto count = static_cast<int32_t>(std::min<uint32_t>(c.count, INT32_MAX));
            const auto standalone =
                static_cast<int32_t>(std::min<uint32_t>(c.standalone, INT32_MAX));
            Row& row = rows[c.place];
            row = {c.text, count, standalone,
                   100.0 * count * static_cast<double>(characterCount(c.text)) / characters,
                   idfOf(c) * standalone};
            out.ranked.push_back(rankKey(row.weight, count, c.place));
        }
        sortRanks(out.ranked);
    };
    // Work on this many keys, or rows, at least is worth a part of its own (making a row reads
    // from all over memory, and takes longer).
    constexpr size_t kFewestKeysForAPart = 1 << 8, kFewestRowsForAPart = 1 << 7;
    auto partsFor = [&](size_t n, size_t fewest, size_t most) {
        return sideBySide ? std::clamp<size_t>(n / fewest, 1, most) : 1;
    };
    // The rows of the keys, a piece of a lexicon's keys per part, and of the Latin terms, in
    // one round of parts: many terms a part of the terms at a time, a few hundred (a term takes
    // tens of nanoseconds) in one part, in the order seen, each at its number in it.
    struct Piece {
        uint32_t lexicon;
        size_t begin, end, place;
    };
    constexpr size_t kFewestTermsAtOnce = 1 << 10;
    const size_t terms = f.latinFrom.back();
    const size_t latinParts =
        sideBySide && f.latin->parts() > 1 && terms >= kFewestTermsAtOnce ? f.latin->parts() : 0;
    // Some tens of terms or more take about as long as a piece of the keys: their part gets a
    // core of its own.
    constexpr size_t kFewestTermsApart = 1 << 6;
    const size_t keyParts = sideBySide && latinParts == 0 && terms >= kFewestTermsApart
                                ? std::max<size_t>(partsAtOnce(), 2) - 1
                                : partsAtOnce();
    std::vector<Piece> keyPieces;
    for (uint32_t i = 0, place = 0; i < 2; place += f.byEntry[i].size(), ++i) {
        const size_t n = f.byEntry[i].size();
        if (!f.hits[i] || n == 0) continue;
        const size_t parts = partsFor(n, kFewestKeysForAPart, keyParts);
        for (size_t part = 0; part < parts; ++part) {
            keyPieces.push_back(
                {i, n * part / parts, n * (part + 1) / parts, place + n * part / parts});
        }
    }
    // A Latin term's row at its place, and its rank; one spelled as a Latin keyword is
    // dropped once all the keys' rows are made.
    auto latinRow = [&](std::string_view spelling, std::string_view folded, int32_t count,
                        size_t place, std::vector<RankKey>& ranked) {
        if (count < 2 || model.stopWords.contains(spelling)) return;
        Row& row = rows[place];
        row = {spelling, count, count,
               100.0 * count * static_cast<double>(characterCount(spelling)) / characters,
               count * model.idf.idf(folded, -1)};
        ranked.push_back(rankKey(row.weight, count, place));
    };
    thread_local std::vector<Ranked> rankedTable;
    std::vector<Ranked>& rankedParts = rankedTable;  // parts have their own by name
    const size_t used = keyPieces.size() + std::max<size_t>(latinParts, 1);
    if (rankedParts.size() < used) rankedParts.resize(used);
    runInParts(used, [&](size_t part) {
        Ranked& out = rankedParts[part];
        out.ranked.clear();
        out.latin.clear();
        if (part < keyPieces.size()) {
            const Piece& p = keyPieces[part];
            collect(p.lexicon, p.begin, p.end, p.place, out);
            return;
        }
        if (latinParts != 0) {
            f.latin->forEachTermOf(
                part - keyPieces.size(), [&](std::string_view spelling, std::string_view folded,
                                             int32_t count, uint64_t seen) {
                    latinRow(spelling, folded, count, keyRows + f.latinPlace(seen), out.ranked);
                });
        } else {
            size_t place = keyRows;
            f.latin->forEachTerm(
                [&](std::string_view spelling, std::string_view folded, int32_t count) {
                    latinRow(spelling, folded, count, place++, out.ranked);
                });
        }
        sortRanks(out.ranked);
    });
    thread_local std::unordered_set<std::string> latinKeywordTable;
    std::unordered_set<std::string>& latinKeywords = latinKeywordTable;
    latinKeywords.clear();
    for (size_t part = 0; part < keyPieces.size(); ++part)
        latinKeywords.merge(rankedParts[part].latin);
    if (!latinKeywords.empty()) {
        for (size_t part = keyPieces.size(); part < used; ++part) {
            std::erase_if(rankedParts[part].ranked, [&](const RankKey& k) {
                return latinKeywords.contains(foldLatin(rows[k.row].keyword));
            });
        }
    }

    // The lists of ranks ranked together as the rows are made, in parts at once: a part takes
    // the ranks between two splitters drawn from all the lists, merges its slices of them and
    // makes their rows. No two ranks are equal, so a rank's place is the number of ranks below
    // it in all the lists; one round of parts, where merging the lists two by two would take
    // a round per halving, the last on one core.
    std::vector<std::span<const RankKey>> lists;
    size_t all = 0;
    for (size_t i = 0; i < used; ++i) {
        lists.emplace_back(rankedParts[i].ranked);
        all += lists.back().size();
    }
    const size_t n = top != 0 ? std::min(top, all) : all;
    const size_t pieces = partsFor(n, kFewestRowsForAPart, partsAtOnce());
    std::vector<RankKey> splitters;
    for (const std::span<const RankKey> list : lists) {
        for (size_t q = 1; q < pieces && !list.empty(); ++q)
            splitters.push_back(list[list.size() * q / pieces]);
    }
    std::sort(splitters.begin(), splitters.end());
    thread_local std::vector<RankKey> rankTable;
    std::vector<RankKey>& ranked = rankTable;  // parts have their own by name
    ranked.resize(n);                          // the first n ranks are written
    std::vector<RecommendedKeyword> result(n);
    runInParts(pieces, [&](size_t part) {
        // The slices of the ranks from the part's splitter to the next one's, where it starts
        // among all the ranks, and the part's ranks merged there.
        auto splitter = [&](size_t q) { return splitters[splitters.size() * q / pieces]; };
        thread_local std::vector<std::span<const RankKey>> slices;
        slices.clear();
        size_t begin = 0;
        for (const std::span<const RankKey> list : lists) {
            const auto from = part == 0
                                  ? list.begin()
                                  : std::lower_bound(list.begin(), list.end(), splitter(part));
            const auto to = part + 1 == pieces
                                ? list.end()
                                : std::lower_bound(from, list.end(), splitter(part + 1));
            begin += static_cast<size_t>(from - list.begin());
            if (from != to) slices.emplace_back(from, to);
        }
        size_t end = begin;
        const auto later = [&](size_t a, size_t b) { return slices[b][0] < slices[a][0]; };
        std::vector<size_t> heap(slices.size());
        for (size_t i = 0; i < heap.size(); ++i) heap[i] = i;
        std::make_heap(heap.begin(), heap.end(), later);
        while (!heap.empty() && end < n) {
            std::pop_heap(heap.begin(), heap.end(), later);
            std::span<const RankKey>& slice = slices[heap.back()];
            ranked[end++] = slice[0];
            slice = slice.subspan(1);
            if (slice.empty()) {
                heap.pop_back();
            } else {
                std::push_heap(heap.begin(), heap.end(), later);
            }
        }
        // The rows are read in the ranking's order, from all over: each is fetched ahead, and
        // its text once the row is there.
        constexpr size_t kAhead = 8;
        for (size_t j = begin; j < end; ++j) {
            if (j + 2 * kAhead < end) __builtin_prefetch(&rows[ranked[j + 2 * kAhead].row]);
            if (j + kAhead < end) __builtin_prefetch(rows[ranked[j + kAhead].row].keyword.data());
            const Row& r = rows[ranked[j].row];
            result[j] = {std::string(r.keyword), r.count, r.standalone, r.density, r.weight};
        }
    });
    return result;
}

}  // namespace lumrask
