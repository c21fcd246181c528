// The segmentation: of all paths through the graph of an article's lexicon hits (with single
// characters and ASCII runs to fall back on), the one whose words are the most probable
// together, the sum of their log probabilities. A key's standalone count is the times it is a
// word on that path.
//
// How it works, and why it is fast:
//
// - Only hits and ASCII runs give a character a choice: characters that no such edge crosses
//   are single characters whatever the path. So the path is found a cluster at a time, a
//   cluster being edges that overlap, and the characters between clusters are never looked at.
//   Each cluster's best path starts from a score of 0, so what it comes to depends on that
//   cluster alone.
// - A cluster of one hit, the commonest kind, is its word when the word is at least as probable
//   as its characters one by one: that holds wherever the word stands alone, so it is worked
//   out once per key (KeyState::alone).
// - Other clusters go character by character over a row of cells, choosing by arithmetic rather
//   than by branches, which the text would make unpredictable. A cell keeps only the way back to
//   the last word of a lexicon on its best path, so that walking back takes a step per word.
// - The keys of the hits ahead are fetched early: tens of thousands of keys reach all over
//   their table.
// - A long article is cut where no edge crosses, into a piece per core; each piece writes what
//   it finds to a table of its own (PieceKey), added up after: pieces writing to the keys whose
//   log probabilities the others read would have their cache lines go back and forth.

#include "keywords/segmentation.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/side_by_side.h"
#include "simd/latin_classes.h"

namespace lumrask::keywords_detail {

namespace {

// What a piece of the segmentation finds of a key, as KeyState holds it, apart from the keys
// the other pieces read.
struct PieceKey {
    uint32_t standalone = 0;
    uint16_t latin = 0;
    uint16_t alone = 0;
};

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr double kNone = -std::numeric_limits<double>::infinity();

// The best path to a cell, back to its last word of a lexicon: link << 32 | edge. When the
// path ends in such a word, edge is its key + 1 and link the cell where it starts; when it ends
// in a fall-back, edge is 0 and link the cell where its last word of a lexicon ends (0: none).
struct Cell {
    double best;  // -infinity outside the open cluster
    uint64_t back;
};
inline uint64_t backOf(uint32_t link, uint32_t edge) { return uint64_t{link} << 32 | edge; }
// Takes the candidate when it is better; the first of equal ones stays.
inline void choose(Cell& c, double candidate, uint64_t candidateBack) {
    const uint64_t better = uint64_t{0} - static_cast<uint64_t>(candidate > c.best);
    c.back ^= (c.back ^ candidateBack) & better;
    c.best = std::max(c.best, candidate);
}
// A character of a key's text that is Latin: ASCII, or a letter or digit of isWideLatin.
constexpr auto isKeyLatin = [](uint16_t c) { return c < 0x8000 || simd::isWideLatin(c); };
// Cells take the next kRoom characters of any hit without a check.
constexpr size_t kRoom = EntryTrie::kLongestWalk + 1;

// One segmentation of hits and runs. The keys' log probabilities are read from keys, and what
// it finds of them is written to own: the keys themselves when the article is one piece, or a
// table of a piece's. Its steps are inlined into run(), where its state stays in registers.
template <typename Own>
class Segmenter {
  public:
    Segmenter(std::span<const uint16_t> codes, const WordStatistics& statistics,
              std::span<const EntryTrie::Hit> hits, std::span<const KeyState> keys,
              std::span<Own> own, std::span<const AsciiRun> runs, std::vector<Cell>& cells)
        : codes_(codes),
          statistics_(statistics),
          keys_(keys),
          own_(own),
          unknown_(statistics.logProbabilityOf(1)),
          hit_(hits.data()),
          hitsEnd_(hits.data() + hits.size()),
          run_(runs.data()),
          runsEnd_(runs.data() + runs.size()),
          buffer_(cells) {
        if (buffer_.size() < 1024) buffer_.assign(1024, {kNone, 0});
        cells_ = buffer_.data();
        capacity_ = buffer_.size();
    }

    void run() {
        for (;;) {
            const uint64_t at = std::min(nextHit(), nextRun());
            if (at == kNever) break;
            fetchAhead();
            if (nextRun() != at) {
                if (takeLoneHit(at)) continue;
            } else if (nextHit() >= run_->end) {
                // A lone ASCII run holds no word of the lexicons (runs never overlap).
                ++run_;
                continue;
            }
            const size_t end = cluster(at);
            walkBack(end);
            clearCells(end);
        }
    }

  private:
    uint64_t nextHit() const { return hit_ != hitsEnd_ ? uint64_t{hit_->start} : kNever; }
    uint64_t nextRun() const { return run_ != runsEnd_ ? uint64_t{run_->start} : kNever; }

    [[gnu::always_inline]] void fetchAhead() const {
        constexpr size_t kAhead = 16;
        if (hitsEnd_ - hit_ > static_cast<std::ptrdiff_t>(kAhead)) {
            __builtin_prefetch(&keys_[hit_[kAhead].found]);
            if constexpr (!std::is_same_v<Own, KeyState>)
                __builtin_prefetch(&own_[hit_[kAhead].found]);
        }
    }

    double characterLogProbability(size_t p) const {
        return statistics_.characterLogProbability(static_cast<uint16_t>(codes_[p]));
    }

    // Marks a found key whose text is Latin (see KeyState), from one of its hits.
    [[gnu::always_inline]] void markLatin(Own& key, const EntryTrie::Hit& h) const {
        if (isKeyLatin(codes_[h.start]) && !key.latin) {
            key.latin = std::all_of(codes_.begin() + h.start, codes_.begin() + h.start + h.length,
                                    isKeyLatin);
        }
    }

    [[gnu::always_inline]] void makeRoom(size_t at) {
        if (at + kRoom < capacity_) [[likely]]
            return;
        buffer_.resize(std::max(at + kRoom + 1, capacity_ * 2), {kNone, 0});
        cells_ = buffer_.data();
        capacity_ = buffer_.size();
    }

    // The hit at `at` when nothing else starts before it ends: its word or its characters.
    [[gnu::always_inline]] bool takeLoneHit(uint64_t at) {
        const EntryTrie::Hit& h = *hit_;
        const uint64_t following =
            std::min(hit_ + 1 != hitsEnd_ ? uint64_t{hit_[1].start} : kNever, nextRun());
        if (following < at + h.length) return false;
        Own& key = own_[h.found];
        if (key.alone == 0) {
            double characters = 0;
            for (size_t p = at; p < at + h.length; ++p) characters += characterLogProbability(p);
            key.alone = characters > keys_[h.found].logProbability ? 1 : 2;
        }
        key.standalone += key.alone - 1u;
        markLatin(key, h);
        ++hit_;
        return true;
    }

    // The best paths of the cluster from `at` to where no edge crosses; its number of cells.
    [[gnu::always_inline]] size_t cluster(uint64_t at) {
        const uint64_t base = at;
        uint64_t reach = at;
        double score = 0;  // of the best path to the character
        cells_[0] = {0, 0};
        for (uint64_t p = at; p == at || p < reach; ++p) {
            const auto from = static_cast<uint32_t>(p - base);
            makeRoom(from);
            for (; hit_ != hitsEnd_ && hit_->start == p; ++hit_) {
                fetchAhead();
                choose(cells_[from + hit_->length], score + keys_[hit_->found].logProbability,
                       backOf(from, hit_->found + 1));
                reach = std::max(reach, p + hit_->length);
                markLatin(own_[hit_->found], *hit_);
            }
            // The cell of the last word of a lexicon on the best path to here.
            const uint64_t here = cells_[from].back;
            const uint32_t lastWord =
                static_cast<uint32_t>(here) != 0 ? from : static_cast<uint32_t>(here >> 32);
            for (; run_ != runsEnd_ && run_->start == p; ++run_) {
                makeRoom(run_->end - base);
                choose(cells_[run_->end - base], score + unknown_, backOf(lastWord, 0));
                reach = std::max<uint64_t>(reach, run_->end);
            }
            // The character itself is the last edge into the next cell, whose best score is
            // then known: it is carried on in a register rather than read back.
            Cell& next = cells_[from + 1];
            choose(next, score + characterLogProbability(p), backOf(lastWord, 0));
            score = next.best;
            reach = std::max(reach, p + 1);
        }
        return static_cast<size_t>(reach - base);
    }

    // The words of the lexicons on the best path to cell `end`, counted as standalone.
    [[gnu::always_inline]] void walkBack(size_t end) {
        auto lastWordOf = [&](size_t cell) {
            const uint64_t b = cells_[cell].back;
            return static_cast<uint32_t>(b) != 0 ? cell : static_cast<size_t>(b >> 32);
        };
        for (size_t cell = lastWordOf(end); cell > 0;) {
            const uint64_t b = cells_[cell].back;
            ++own_[static_cast<uint32_t>(b) - 1].standalone;
            cell = lastWordOf(static_cast<size_t>(b >> 32));
        }
    }

    // Most clusters are a few cells: those are cleared without a loop to mispredict (the cells
    // past the end are clear already, and there are kRoom of them).
    [[gnu::always_inline]] void clearCells(size_t end) {
        static_assert(kRoom >= 8);
        for (size_t cell = 0; cell < 8; ++cell) cells_[cell].best = kNone;
        for (size_t cell = 8; cell <= end; ++cell) cells_[cell].best = kNone;
    }

    std::span<const uint16_t> codes_;
    const WordStatistics& statistics_;
    std::span<const KeyState> keys_;
    std::span<Own> own_;
    const double unknown_;  // an ASCII run's
    const EntryTrie::Hit* hit_;
    const EntryTrie::Hit* const hitsEnd_;
    const AsciiRun* run_;
    const AsciiRun* const runsEnd_;
    std::vector<Cell>& buffer_;
    Cell* cells_;
    size_t capacity_;
};

template <typename Own>
void segment(std::span<const uint16_t> codes, const WordStatistics& statistics,
             std::span<const EntryTrie::Hit> hits, std::span<const KeyState> keys,
             std::span<Own> own, std::span<const AsciiRun> runs) {
    // Kept from call to call on each thread, and never seen outside this call.
    thread_local std::vector<Cell> cells;
    Segmenter<Own>(codes, statistics, hits, keys, own, runs, cells).run();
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

// The cuts of a graph into pieces a core each, at least kFewest hits each, and the end.
std::vector<Cut> cutsOf(std::span<const EntryTrie::Hit> hits, std::span<const AsciiRun> runs,
                        bool inParts) {
    constexpr size_t kFewest = 1 << 10;
    const size_t wanted = inParts ? std::min(partsAtOnce(), hits.size() / kFewest) : 1;
    std::vector<Cut> cuts{{0, 0}};
    for (size_t i = 1; i < wanted; ++i) {
        const std::optional<Cut> cut =
            cutNear(hits, runs, hits.size() * i / wanted, hits.size() * (i + 1) / wanted);
        if (cut && cut->hit > cuts.back().hit) cuts.push_back(*cut);
    }
    cuts.push_back({hits.size(), runs.size()});
    return cuts;
}

}  // namespace

void segmentInParts(std::span<const uint16_t> codes, const WordStatistics& statistics,
                    std::span<const EntryTrie::Hit> hits, std::span<KeyState> keys,
                    std::span<const AsciiRun> runs, bool inParts, size_t besideParts,
                    const std::function<void(size_t)>& beside) {
    const std::vector<Cut> cuts = cutsOf(hits, runs, inParts);
    const size_t pieces = cuts.size() - 1;
    const std::span<const KeyState> read(keys);
    if (pieces == 1) {
        runInParts(1 + besideParts, [&](size_t i) {
            i == 0 ? segment(codes, statistics, hits, read, keys, runs) : beside(i - 1);
        });
        return;
    }
    // Kept from call to call on this thread; the parts reach them through this reference.
    thread_local std::vector<std::vector<PieceKey>> pieceTables;
    std::vector<std::vector<PieceKey>>& tables = pieceTables;
    if (tables.size() < pieces) tables.resize(pieces);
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

}  // namespace lumrask::keywords_detail
