// The batched walk: the starts of a window taken 64 at a time, each step of their lookups for
// a whole batch, a batch after the step before it.
//
// Walking one start after another, each lookup waits for its memory: the filter's word, then
// the pair's bucket, then a node, each a cache miss in a large lexicon. Every start's walk is
// independent of the others, so the batch's fetches of one step are put under way together and
// have arrived when the next step reads them: the filter's words two batches ahead, the buckets
// of the pairs that the filter lets be there a batch ahead, then the settling of this batch's
// pairs by their buckets. Most starts end two characters deep, and are settled without a branch
// on the text (whether a pair is there is as unforeseeable as the text): the four slots of a
// bucket are compared at once, the start's key logged or not by arithmetic. The few starts that
// may go on (their third character's label bit is set in the slot), or whose pair lies past its
// bucket, are walked last, their first nodes fetched as they are settled.

#include <algorithm>

#include "index/internal/walk.h"
#include "simd/bytes16.h"

namespace lumrask::trie_internal {

namespace {

constexpr size_t kBatch = 64;
// Fetched in the stead of the bucket of a start that has none to read.
constexpr BigramBucket kNoPairs{};
// No node's info: the pair is to be looked up past its bucket.
constexpr uint32_t kPastBucket = UINT32_MAX;

struct Candidate {
    size_t start;
    const BigramBucket* bucket;
};
// A batch between its steps: its pairs' hashes, then the starts whose pair may be there.
struct Stage {
    uint32_t hashes[kBatch];
    Candidate candidates[kBatch];
    size_t found = 0;
};
// A start to walk on from after its batch is settled.
struct Later {
    size_t start;
    uint32_t firstChild, info;  // info kPastBucket: the pair is to be looked up further
};
// Which slots of a bucket hold the pair, and which are empty, a bit each.
struct Lanes {
    uint32_t same, empty;
};

// One call's walk of its batches. Its figures are copies of their own, kept where the keys
// logged cannot write (see walkStarts); the steps are inlined into the one loop, so that they
// stay in registers.
template <bool kRootKeys, bool kHits>
struct BatchedWalk {
    static_assert(!(kRootKeys && kHits));
    const TrieTables t;
    const uint16_t* c;
    size_t n, to;
    HitLog& log;
    uint32_t* keys;
    size_t logged;
    LargeVector<Hit>* hits;
    uint32_t offset;
    // Keeping hits, a batch's pairs are settled in the order of their starts, and the walks on
    // from them after, in that order too: the two lists are merged by start, a start's pair
    // before the longer keys from it.
    std::vector<Hit>& pairHits;
    std::vector<Hit>& laterHits;

    [[gnu::always_inline]] void logKey(int32_t k) {
        keys[logged] = static_cast<uint32_t>(k);
        logged += k >= 0;
    }
    // A key met by the walks on from a batch's pairs.
    [[gnu::always_inline]] void metLater(int32_t k, size_t start, size_t length) {
        if constexpr (kHits) {
            if (k >= 0) laterHits.push_back(hitAt(offset, start, length, k));
        } else {
            logKey(k);
        }
    }
    [[gnu::always_inline]] void countLogged() {
        log.logged = logged;
        log.count();
        logged = 0;
    }

    [[gnu::always_inline]] void fetchFilters(size_t batch, Stage& s) {
        for (size_t start = batch; start < std::min(to, batch + kBatch); ++start) {
            s.hashes[start - batch] = hashBigram(pairOf(c[start], c[start + 1]));
            __builtin_prefetch(&t.bigramFilter[(s.hashes[start - batch] >> t.filterShift) / 64]);
        }
    }

    // Lists the starts whose pair may be there, and fetches their buckets; the others have
    // nothing to read past the root (a bucket of no pairs is fetched in their stead, so that no
    // branch is taken on the text). Unless the root is read for its keys anyway, the filter
    // alone decides: nearly every character of Chinese text begins some word, and asking the
    // root too would turn away next to nothing.
    [[gnu::always_inline]] void fetchBuckets(size_t batch, Stage& s) {
        s.found = 0;
        for (size_t start = batch; start < std::min(to, batch + kBatch); ++start) {
            const uint32_t hash = s.hashes[start - batch];
            const uint32_t bit = hash >> t.filterShift;
            bool maybe = (t.bigramFilter[bit / 64] >> (bit % 64) & 1) != 0;
            if constexpr (kRootKeys) {
                const uint32_t first = t.root[c[start]];
                logKey(rootKey(first));
                maybe &= (first & kRootHasChildren) != 0;
            }
            const BigramBucket* bucket = t.bigrams.data() + (hash >> t.bigramShift) / kBucket;
            __builtin_prefetch(choose(maybe, bucket, &kNoPairs));
            s.candidates[s.found] = {start, bucket};
            s.found += maybe;
        }
    }

    // Settles the pairs of a batch by their buckets: logs their keys (keeping hits, lists them
    // in pairHits, `paired` of them), and lists in `later` the starts to walk on from, of which
    // it returns the number.
    [[gnu::always_inline]] size_t settlePairs(const Stage& s, size_t& paired, Later* later) {
        size_t waiting = 0;
        if constexpr (kHits) pairHits.resize(s.found);
        for (size_t i = 0; i < s.found; ++i) {
            const size_t start = s.candidates[i].start;
            const BigramBucket& b = *s.candidates[i].bucket;
            static_assert(kBucket == 4);
            const uint32_t bigram = pairOf(c[start], c[start + 1]);
            const Lanes lanes{simd::lanesEqual4(b.bigram, bigram), simd::lanesEqual4(b.bigram, 0)};
            const uint32_t lane = std::countr_zero(lanes.same | 1u << kBucket) & (kBucket - 1);
            const uint32_t there = lanes.same != 0;
            if constexpr (kHits) {
                pairHits[paired] = hitAt(offset, start, 2, b.key[lane]);
                paired += there & uint32_t{b.key[lane] >= 0};
            } else {
                logKey(b.key[lane] | -static_cast<int32_t>(there ^ 1));
            }
            const uint32_t on = there & uint32_t{(b.info[lane] & ~kSlotHalf) != 0} &
                                (uint32_t{b.labels[lane]} >> labelBit(c[start + 2]) & 1);
            const uint32_t firstChild = b.firstChild[lane];
            // A start that goes on reads its first node next; the others fetch the root, at hand.
            __builtin_prefetch(t.nodes.data() + choose(on != 0, firstChild, 0u));
            later[waiting] = {start, firstChild,
                              choose(on != 0, infoOf(b.info[lane]), kPastBucket)};
            waiting += on | (uint32_t{lanes.same == 0} & uint32_t{lanes.empty == 0});
        }
        return waiting;
    }

    // Walks on from the starts settled to go on, or to be looked up past their bucket.
    [[gnu::always_inline]] void walkOn(const Later* later, size_t waiting) {
        if constexpr (kHits) laterHits.clear();
        for (size_t w = 0; w < waiting; ++w) {
            if (!kHits && logged >= kLogged) countLogged();
            const Later& l = later[w];
            Pair pair{l.firstChild, -1, l.info};
            if (l.info == kPastBucket) {
                if (!secondLevel(t, pairOf(c[l.start], c[l.start + 1]), pair)) continue;
                metLater(pair.key, l.start, 2);
            }
            walkBelow(t, c, n, l.start, l.start + 2, pair.firstChild, pair.info,
                      [&](int32_t k, size_t length) { metLater(k, l.start, length); });
        }
    }

    // Appends a batch's hits by start: its pairs' merged with those of the walks on from them.
    [[gnu::always_inline]] void appendHits(size_t paired) {
        const size_t at = hits->size();
        hits->resize(at + paired + laterHits.size());
        std::merge(pairHits.begin(), pairHits.begin() + static_cast<ptrdiff_t>(paired),
                   laterHits.begin(), laterHits.end(), hits->begin() + static_cast<ptrdiff_t>(at),
                   [](const Hit& a, const Hit& b) { return a.start < b.start; });
    }

    [[gnu::always_inline]] void settle(const Stage& s) {
        Later later[kBatch];
        size_t paired = 0;
        walkOn(later, settlePairs(s, paired, later));
        if constexpr (kHits) appendHits(paired);
    }

    [[gnu::always_inline]] void run(size_t from) {
        Stage stages[3];
        if (!kHits && logged + kBatch > kLogged) countLogged();
        if (from < to) fetchFilters(from, stages[0]);
        if (from + kBatch < to) fetchFilters(from + kBatch, stages[1]);
        if (from < to) fetchBuckets(from, stages[0]);
        for (size_t batch = from, k = 0; batch < to; batch += kBatch, k = (k + 1) % 3) {
            if (!kHits && logged + 2 * kBatch > kLogged) countLogged();
            if (batch + 2 * kBatch < to) fetchFilters(batch + 2 * kBatch, stages[(k + 2) % 3]);
            if (batch + kBatch < to) fetchBuckets(batch + kBatch, stages[(k + 1) % 3]);
            settle(stages[k]);
        }
    }
};

}  // namespace

template <bool kRootKeys, bool kHits>
void walkBatches(const TrieTables& tables, const uint16_t* c, size_t n, size_t from, size_t to,
                 HitLog& log, LargeVector<Hit>* hits, uint32_t offset) {
    thread_local std::vector<Hit> pairHits, laterHits;
    BatchedWalk<kRootKeys, kHits> walk{tables,     c,    n,      to,       log,      log.keys,
                                       log.logged, hits, offset, pairHits, laterHits};
    walk.run(from);
    log.logged = walk.logged;
}

template void walkBatches<true, false>(const TrieTables&, const uint16_t*, size_t, size_t, size_t,
                                       HitLog&, LargeVector<Hit>*, uint32_t);
template void walkBatches<false, false>(const TrieTables&, const uint16_t*, size_t, size_t, size_t,
                                        HitLog&, LargeVector<Hit>*, uint32_t);
template void walkBatches<false, true>(const TrieTables&, const uint16_t*, size_t, size_t, size_t,
                                       HitLog&, LargeVector<Hit>*, uint32_t);

}  // namespace lumrask::trie_internal
