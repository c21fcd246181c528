#pragma once

// Inside src/keywords only: the Latin terms and ASCII runs the recommended view reads of an
// article's characters (see findLatinTerms).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/recommended_keywords.h"

namespace lumrask::keywords_detail {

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
             uint64_t seen);
    // Adds what another counter counted in the text after this one's.
    void add(const LatinTermCounter& later);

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

    void clear();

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

    // Adds a spelling of term t other than its first.
    void addOtherSpelling(Term& t, std::string_view spelling, int32_t times);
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
    void grow();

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
    void reset(size_t parts, uint32_t piece);
    // The spelling, and the same case-folded.
    void add(std::string_view spelling, std::string_view folded);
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
        constexpr uint64_t kEmpty = ~uint64_t{0};
        for (const uint64_t x : orderSeen()) {
            if (x != kEmpty) counters_[x >> 32].visit(static_cast<uint32_t>(x), f);
        }
    }

    std::vector<LatinTerm> terms() const;

  private:
    // The terms of all parts in the order first seen, as part << 32 | term, with gaps of ~0.
    std::vector<uint64_t> orderSeen() const;

    std::vector<LatinTermCounter> counters_;
    size_t parts_ = 1;
    uint32_t piece_ = 0;
    uint32_t new_ = 0;  // terms new to this piece so far
};

// A run of ASCII letters and digits, two characters or more: a word of its own to the
// segmentation, which no lexicon word may start inside of without paying for it.
struct AsciiRun {
    uint32_t start;
    uint32_t end;
};

// What the characters give besides the hits: the Latin terms and the ASCII runs. Returns the
// number of characters that are not blank. The characters are the article's from the offset-th
// on.
uint64_t scanCharacters(std::span<const uint16_t> codes, LatinTerms& latin,
                        std::vector<AsciiRun>& runs, uint32_t offset = 0);

// Whether GBK text is all ASCII and letters and digits of isWideLatin.
bool isLatinText(std::string_view s);
// Latin text as a Latin term reads it: fullwidth forms as ASCII, ASCII capitals folded.
std::string foldLatin(std::string_view s);

}  // namespace lumrask::keywords_detail

namespace lumrask {

struct ArticleCharacters::Read {
    keywords_detail::LatinTerms latin;
    std::vector<keywords_detail::AsciiRun> runs;
    uint64_t nonBlank = 0;
};

}  // namespace lumrask
