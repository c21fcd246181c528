// The Latin terms and ASCII runs of an article, read in one pass over its characters.
//
// Most of an article is Chinese: the scan goes sixteen characters at a time (see
// simd::charactersAt), counting the blanks of the block from its mask and finding the runs of
// Latin characters in it, and only a run goes character by character, or eight at a time while
// it is ASCII (simd::asciiBlockAt). A run is written out once, as spelled and case-folded, and
// in the same pass cut into its ASCII runs (the segmentation's words of letters and digits);
// its term, once the joiners around it are left off, is counted in a hash table that keeps its
// memory from article to article (LatinTermCounter).

#include "keywords/latin_terms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "index/entry_trie.h"
#include "keywords/gbk_text.h"
#include "keywords/word_hash.h"
#include "simd/latin_classes.h"

namespace lumrask {

namespace keywords_detail {

bool LatinTermCounter::add(std::string_view spelling, std::string_view folded, uint64_t hash,
                           int32_t times, uint64_t seen) {
    if (terms_.size() * 2 >= slots_.size()) grow();
    const uint64_t mask = slots_.size() - 1;
    for (uint64_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots_[at];
        if (slot == 0) {
            slots_[at] = (hash & ~uint64_t{0xFFFFFFFF}) | (terms_.size() + 1);
            const auto length = static_cast<uint32_t>(folded.size());
            const uint64_t text = store(folded);
            terms_.push_back({text, spelling == folded ? text : store(spelling), hash, seen, length,
                              times, times, kNone});
            return true;
        }
        if ((slot ^ hash) >> 32 != 0) continue;
        Term& t = terms_[(slot & 0xFFFFFFFF) - 1];
        if (this->folded(t) != folded) continue;
        t.count += times;
        if (this->spelling(t) == spelling) {
            t.spellingCount += times;
        } else {
            addOtherSpelling(t, spelling, times);
        }
        return false;
    }
}

void LatinTermCounter::addOtherSpelling(Term& t, std::string_view spelling, int32_t times) {
    uint32_t* link = &t.others;
    for (; *link != kNone; link = &others_[*link].next) {
        if (textAt(others_[*link].text, t.length) == spelling) {
            others_[*link].count += times;
            return;
        }
    }
    *link = static_cast<uint32_t>(others_.size());
    others_.push_back({store(spelling), times, kNone});
}

void LatinTermCounter::add(const LatinTermCounter& later) {
    for (const Term& t : later.terms_) {
        const std::string_view folded = later.folded(t);
        add(later.spelling(t), folded, t.hash, t.spellingCount, t.seen);
        for (uint32_t o = t.others; o != kNone; o = later.others_[o].next) {
            add(later.textAt(later.others_[o].text, t.length), folded, t.hash,
                later.others_[o].count, t.seen);
        }
    }
}

void LatinTermCounter::clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    terms_.clear();
    others_.clear();
    texts_.clear();
}

void LatinTermCounter::grow() {
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
    const uint64_t mask = slots_.size() - 1;
    for (uint32_t i = 0; i < terms_.size(); ++i) {
        const uint64_t hash = terms_[i].hash;
        uint64_t at = hash & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = (hash & ~uint64_t{0xFFFFFFFF}) | (i + 1);
    }
}

void LatinTerms::reset(size_t parts, uint32_t piece) {
    if (counters_.size() < parts) counters_.resize(parts);
    for (size_t p = 0; p < parts; ++p) counters_[p].clear();
    parts_ = parts;
    piece_ = piece;
    new_ = 0;
}

void LatinTerms::add(std::string_view spelling, std::string_view folded) {
    const uint64_t hash = wordHash(folded);
    // The part from the hash's high half; the counters' slots come from its low bits.
    const size_t part = ((hash >> 32) * parts_) >> 32;
    new_ += counters_[part].add(spelling, folded, hash, 1, uint64_t{piece_} << 32 | new_);
}

std::vector<uint64_t> LatinTerms::orderSeen() const {
    // Each term's place in the order seen: the terms new to the pieces before its piece, and
    // those new to its piece before it; places of terms seen in an earlier piece first stay
    // empty.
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
    std::vector<uint64_t> order(places, ~uint64_t{0});
    for (size_t p = 0; p < parts_; ++p) {
        const LatinTermCounter& c = counters_[p];
        for (size_t i = 0; i < c.size(); ++i) {
            const uint64_t seen = c.seen(i);
            order[newIn[seen >> 32] + static_cast<uint32_t>(seen)] = uint64_t{p} << 32 | i;
        }
    }
    return order;
}

std::vector<LatinTerm> LatinTerms::terms() const {
    std::vector<LatinTerm> result;
    forEachTerm([&](std::string_view spelling, std::string_view, int32_t count) {
        result.push_back({std::string(spelling), count});
    });
    return result;
}

namespace {

using simd::isAlnum;
using simd::isJoiner;
using simd::isLatinCode;
using simd::isLetter;

// The bits set in a byte: the x86-64 baseline has no instruction for it, and the library's
// function is a call per block of characters.
constexpr std::array<uint8_t, 256> kBitsSet = [] {
    std::array<uint8_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b) bits[b] = static_cast<uint8_t>(std::popcount(b));
    return bits;
}();

// Reads the runs of Latin characters of a stretch of an article: their ASCII runs and terms.
class RunReader {
  public:
    RunReader(std::span<const uint16_t> codes, LatinTerms& latin, std::vector<AsciiRun>& runs,
              uint32_t offset)
        : codes_(codes), latin_(latin), runs_(runs), offset_(offset) {}

    // Where the run of Latin characters from p ends.
    size_t runEnd(size_t p) const {
        while (p < codes_.size() && isLatinCode(codes_[p])) ++p;
        return p;
    }

    // The run of Latin characters [p, end): its ASCII runs and its term, in one pass.
    void read(size_t p, size_t end) {
        if (end - p < 2) return;  // neither an ASCII run nor a term
        if (spelling_.size() < 2 * (end - p) + 8) {
            spelling_.resize(2 * (end - p) + 8);
            folded_.resize(2 * (end - p) + 8);
        }
        Written w{p};
        const size_t i = writeAsciiBlocks(p, end, w);
        for (size_t c = i; c < end; ++c) writeCharacter(c, w);
        if (end - w.alnum > 1) addAsciiRun(w.alnum, end);
        addTerm(w);
    }

  private:
    // Of what is written of a run so far: its bytes, the first '?' among them, whether there is
    // a letter, how many characters take two bytes, and where the ASCII run at the end began.
    struct Written {
        size_t alnum;
        size_t o = 0;
        size_t lost = SIZE_MAX;
        bool letter = false;
        size_t wide = 0;
    };

    void addAsciiRun(size_t start, size_t end) {
        runs_.push_back(
            {offset_ + static_cast<uint32_t>(start), offset_ + static_cast<uint32_t>(end)});
    }
    // Character i is no ASCII letter or digit.
    void breakAt(size_t i, Written& w) {
        if (i - w.alnum > 1) addAsciiRun(w.alnum, i);
        w.alnum = i + 1;
    }

    // Eight characters at a time, up to the first double-byte one; where that stopped.
    size_t writeAsciiBlocks(size_t i, size_t end, Written& w) {
        for (; i < end && i + 8 <= codes_.size(); i += 8) {
            const uint32_t inRun = end - i < 8 ? (1u << (end - i)) - 1 : 0xFF;
            const simd::AsciiBlock b = simd::asciiBlockAt(
                codes_.data() + i, inRun, spelling_.data() + w.o, folded_.data() + w.o);
            if (!b.ascii) break;
            if (b.question != 0 && w.lost == SIZE_MAX)
                w.lost = w.o + static_cast<size_t>(std::countr_zero(b.question));
            w.letter |= b.letters != 0;
            for (uint32_t breaks = b.breaks; breaks != 0; breaks &= breaks - 1)
                breakAt(i + static_cast<size_t>(std::countr_zero(breaks)), w);
            w.o += std::min<size_t>(8, end - i);
        }
        return i;
    }

    void writeCharacter(size_t i, Written& w) {
        char* const spelling = spelling_.data();
        char* const folded = folded_.data();
        const uint16_t code = codes_[i];
        if (code >= 0x8000) {
            breakAt(i, w);
            if (simd::isFullwidthAlnum(code)) {
                const char b = simd::asciiOfFullwidth(code);
                w.letter |= isLetter(static_cast<unsigned char>(b));
                spelling[w.o] = b;
                folded[w.o] = simd::foldByte(b);
                ++w.o;
            } else {
                w.letter = true;  // a pinyin letter
                spelling[w.o] = folded[w.o] = static_cast<char>(code >> 8);
                spelling[w.o + 1] = folded[w.o + 1] = static_cast<char>(code & 0xFF);
                w.o += 2;
                ++w.wide;
            }
            return;
        }
        const auto b = static_cast<unsigned char>(code >> 8);
        if (b == '?' && w.lost == SIZE_MAX) w.lost = w.o;
        w.letter |= isLetter(b);
        if (!isAlnum(b)) breakAt(i, w);
        spelling[w.o] = static_cast<char>(b);
        folded[w.o] = simd::foldByte(static_cast<char>(b));
        ++w.o;
    }

    // The term of what was written, without the joiners around it and the question marks after
    // it. A '?' inside is a lost letter: the word is left out whole rather than cut.
    void addTerm(const Written& w) {
        auto at = [&](size_t k) { return static_cast<unsigned char>(spelling_[k]); };
        size_t first = 0, stop = w.o;
        while (first < stop && isJoiner(at(first))) ++first;
        while (stop > first && (isJoiner(at(stop - 1)) || at(stop - 1) == '?')) --stop;
        if (w.letter && w.lost >= stop && stop - first - w.wide >= 2) {
            latin_.add(std::string_view(spelling_.data() + first, stop - first),
                       std::string_view(folded_.data() + first, stop - first));
        }
    }

    std::span<const uint16_t> codes_;
    LatinTerms& latin_;
    std::vector<AsciiRun>& runs_;
    uint32_t offset_;
    // The bytes of a run, as written (fullwidth forms as ASCII) and case-folded; they only grow,
    // so that a run seldom writes more than its bytes.
    std::string spelling_, folded_;
};

}  // namespace

uint64_t scanCharacters(std::span<const uint16_t> codes, LatinTerms& latin,
                        std::vector<AsciiRun>& runs, uint32_t offset) {
    const size_t n = codes.size();
    RunReader reader(codes, latin, runs, offset);
    uint64_t blanks = 0;
    size_t p = 0;
    // Sixteen characters at a time: the Latin runs inside them are found in their mask, and
    // only a run that goes on past them is followed character by character. Latin characters
    // are never blank, so that the block's blanks are those before its runs and between them.
    while (p + 16 <= n) {
        const simd::CharacterMasks m = simd::charactersAt(codes.data() + p);
        blanks += kBitsSet[m.blank & 0xFF] + kBitsSet[m.blank >> 8 & 0xFF];
        size_t next = p + 16;
        for (uint32_t latinBits = m.latin; latinBits != 0;) {
            const auto first = static_cast<unsigned>(std::countr_zero(latinBits));
            const auto length = static_cast<unsigned>(std::countr_one(latinBits >> first));
            if (first + length == 16) {
                next = reader.runEnd(next);
                reader.read(p + first, next);
                break;
            }
            reader.read(p + first, p + first + length);
            latinBits &= ~(((1u << length) - 1) << first);
        }
        p = next;
    }
    while (p < n) {
        if (isLatinCode(codes[p])) {
            const size_t end = reader.runEnd(p);
            reader.read(p, end);
            p = end;
        } else {
            blanks += simd::isBlankCode(codes[p]);
            ++p;
        }
    }
    return n - blanks;
}

bool isLatinText(std::string_view s) {
    return allCharacters(s, [](uint32_t code) { return code < 0x80 || simd::isWideLatin(code); });
}

std::string foldLatin(std::string_view s) {
    std::string folded;
    folded.reserve(s.size());
    allCharacters(s, [&](uint32_t code) {
        if (code < 0x100) {
            folded += simd::foldByte(static_cast<char>(code));
        } else if (simd::isFullwidthAlnum(code)) {
            folded += simd::foldByte(simd::asciiOfFullwidth(code));
        } else {
            folded += static_cast<char>(code >> 8);
            folded += static_cast<char>(code & 0xFF);
        }
        return true;
    });
    return folded;
}

}  // namespace keywords_detail

ArticleCharacters::ArticleCharacters(std::string_view article) : read_(std::make_unique<Read>()) {
    LargeVector<uint16_t> codes;
    decodeCharacters(article, codes);
    read_->nonBlank = keywords_detail::scanCharacters(codes, read_->latin, read_->runs);
}
ArticleCharacters::~ArticleCharacters() = default;
ArticleCharacters::ArticleCharacters(ArticleCharacters&&) noexcept = default;
ArticleCharacters& ArticleCharacters::operator=(ArticleCharacters&&) noexcept = default;

std::vector<LatinTerm> findLatinTerms(std::string_view article) {
    return ArticleCharacters(article).read().latin.terms();
}

}  // namespace lumrask
