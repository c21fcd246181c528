#include "index/entry_trie.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/error.h"
#include "base/side_by_side.h"
#include "simd/bytes16.h"
#include "text/gbk_rules.h"

namespace lumrask {

namespace {

using gbk::isLeadByte;

// The character at pos, as a code that sorts like its bytes: a double-byte character is
// lead << 8 | trail, a single byte b is b << 8. A lead byte with nothing after it (the end of
// an article, or of an entry) is a single byte too.
inline uint32_t codeAt(const unsigned char* s, size_t pos, size_t size, size_t& length) {
    length = gbk::characterLength({reinterpret_cast<const char*>(s), size}, pos);
    return static_cast<uint32_t>(s[pos]) << 8 | (length == 2 ? s[pos + 1] : 0u);
}

// Which of the 16 bytes at p are lead bytes, a bit each.
inline uint32_t leadBytesIn16(const unsigned char* p) {
    return simd::bytesWithin16<gbk::kLeadFirst, gbk::kLeadLast>(p);
}

// Which of the lead bytes (a bit each) start a character, in a stretch whose first byte starts
// one, or whose first bit is a trail when runOnFromBefore: a run of lead bytes pairs up from its
// first, so its starting ones stand at every other place from there. Adding a run's first bit
// to the lead bits carries through the run and clears it, which picks out the runs that start
// at an even place.
inline uint64_t leadStarts(uint64_t lead, uint64_t runOnFromBefore = 0) {
    constexpr uint64_t kEven = 0x5555555555555555;
    const uint64_t runStarts = lead & ~(lead << 1) & ~runOnFromBefore;
    const uint64_t evenRuns = lead & ~(lead + (runStarts & kEven));
    return (evenRuns & kEven) | (lead & ~evenRuns & ~kEven);
}

inline uint32_t leadStartsIn16(uint32_t lead) {
    return static_cast<uint32_t>(leadStarts(lead)) & 0xFFFF;
}

// The place of the k-th set bit of bits (from 0), which has more than k.
inline size_t nthBit(uint32_t bits, size_t k) {
    for (; k > 0; --k) bits &= bits - 1;
    return static_cast<size_t>(std::countr_zero(bits));
}

// Decodes the characters from windowStart into codes: the window's starts and as many after
// them as codes holds. Returns how many it decoded; nextWindow is where the next window starts.
//
// Text goes 16 bytes at a time where it can: Chinese text is mostly stretches of double-byte
// characters, and the rest stretches of single bytes, each taken at once; a block of both
// takes its characters by the bits of its lead bytes, without a branch on each.
inline size_t decodeWindow(std::string_view article, size_t windowStart, size_t window,
                           std::span<uint16_t> codes, size_t& nextWindow) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    size_t n = 0;
    nextWindow = size;
    size_t pos = windowStart;
    while (pos < size && n < codes.size()) {
        // The block's last byte may be a lead byte, whose trail is the byte after it.
        if (pos + 16 < size && n + 16 <= codes.size()) {
            const uint32_t lead = leadBytesIn16(bytes + pos);
            if (lead == 0xFFFF) {
                if (window >= n && window < n + 8) nextWindow = pos + 2 * (window - n);
                simd::storePairs16(bytes + pos, codes.data() + n);
                n += 8;
                pos += 16;
            } else if (lead == 0) {
                if (window >= n && window < n + 16) nextWindow = pos + (window - n);
                simd::storeHigh16(bytes + pos, codes.data() + n);
                n += 16;
                pos += 16;
            } else {
                // Every byte's code is written as if it started a character, and kept if it
                // does: sixteen steps without a branch, none waiting for the one before.
                const uint32_t two = leadStartsIn16(lead);  // the double-byte characters
                const uint32_t starts = (two | (~lead & ~(two << 1))) & 0xFFFF;
                const size_t first = n;
                for (size_t j = 0; j < 16; ++j) {
                    codes[n] = static_cast<uint16_t>(bytes[pos + j] << 8 |
                                                     (bytes[pos + j + 1] & (0u - (two >> j & 1))));
                    n += starts >> j & 1;
                }
                if (window >= first && window < n)
                    nextWindow = pos + nthBit(starts, window - first);
                pos += 16 + (two >> 15 & 1);
            }
            continue;
        }
        if (n == window) nextWindow = pos;
        size_t length;
        codes[n++] = static_cast<uint16_t>(codeAt(bytes, pos, size, length));
        pos += length;
    }
    return n;
}

// Which of the 64 bytes at p are lead bytes, a bit each.
inline uint64_t leadBytesAt(const unsigned char* p) {
    uint64_t lead = 0;
    for (int i = 0; i < 4; ++i) lead |= uint64_t{leadBytesIn16(p + 16 * i)} << (16 * i);
    return lead;
}

// How many characters start in [pos, end), where pos is a character start: the bytes less the
// trail bytes among them, each the byte after a lead byte that starts a character (leadStarts,
// 64 bytes at once).
inline size_t characterCount(std::string_view article, size_t pos, size_t end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    size_t trails = 0;
    bool trailFirst = false;  // whether the block's first byte is the trail of the one before
    for (size_t at = pos; at < end; at += 64) {
        uint64_t lead;
        if (end - at >= 64) {
            lead = leadBytesAt(bytes + at);
        } else {
            unsigned char last[64] = {};
            std::memcpy(last, bytes + at, end - at);
            lead = leadBytesAt(last);
        }
        // A run that goes on from the block before, past a trail, pairs up from its second bit.
        const uint64_t starting = leadStarts(lead, uint64_t{trailFirst});
        trails += static_cast<size_t>(std::popcount(starting));
        trailFirst = starting >> 63;
        // The trail of a lead byte that starts the last character lies past the end.
        if (end - at <= 64) trails -= starting >> (end - at - 1) & 1;
    }
    return end - pos - trails;
}

}  // namespace

void decodeCharacters(std::string_view article, LargeVector<uint16_t>& codes) {
    codes.resize(article.size());
    size_t ignored;
    codes.resize(decodeWindow(article, 0, article.size(), codes, ignored));
}

EntryTrie::EntryTrie() { build({}, {}, kSplitFrom); }

EntryTrie::EntryTrie(std::string_view text, std::span<const EntrySpan> entries, size_t splitFrom) {
    build(text, entries, splitFrom);
}

EntryTrie::KeyParts EntryTrie::orderKeys(std::string_view text, std::span<const EntrySpan> entries,
                                         size_t parts, LargeVector<char>& scratch) {
    auto bytesOf = [&](uint32_t e) {
        return std::string_view(text.data() + entries[e].offset, entries[e].length);
    };
    t_.identity = true;
    for (uint32_t e = 0; e < entries.size() && t_.identity; ++e) {
        t_.identity = entries[e].length > 0 && (e == 0 || bytesOf(e - 1) < bytesOf(e));
    }
    const auto n = static_cast<uint32_t>(entries.size());
    t_.keyCount = n;
    entryOrder_.clear();
    keyFirst_.clear();
    keyOfEntry_.clear();
    if (t_.identity) return {};

    // Sorted by bytes, then by list position. Most comparisons are settled by the first eight
    // bytes, packed big-endian and zero-padded (entries hold no zero byte, so padding sorts a
    // prefix first), without reaching into the list's text.
    struct Sortable {
        uint64_t prefix;
        uint32_t entry;
        uint32_t length;
    };
    auto sortableOf = [&](uint32_t e) {
        uint64_t prefix = 0;
        const std::string_view b = bytesOf(e);
        for (size_t i = 0; i < 8; ++i) {
            prefix = prefix << 8 | (i < b.size() ? static_cast<unsigned char>(b[i]) : 0u);
        }
        return Sortable{prefix, e, entries[e].length};
    };
    auto tail = [&](const Sortable& s) {
        return bytesOf(s.entry).substr(std::min<size_t>(8, s.length));
    };
    auto less = [&](const Sortable& a, const Sortable& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.length > 8 || b.length > 8) {
            if (const int c = tail(a).compare(tail(b)); c != 0) return c < 0;
        }
        return a.entry < b.entry;
    };
    auto same = [&](const Sortable& a, const Sortable& b) {
        return a.prefix == b.prefix && a.length == b.length &&
               (a.length <= 8 || tail(a) == tail(b));
    };

    // The entries are dealt into a bucket per part by their first two bytes, buckets of about
    // as many entries each that follow one another in the order, so that each part sorts its
    // bucket and finds its keys without merging. Equal entries share their first two bytes, so
    // no key spans two buckets.
    static_assert(alignof(Sortable) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    scratch.resize(size_t{n} * sizeof(Sortable));
    auto* const sortable = reinterpret_cast<Sortable*>(scratch.data());
    auto chunk = [&](size_t part) {
        return std::pair(static_cast<uint32_t>(size_t{n} * part / parts),
                         static_cast<uint32_t>(size_t{n} * (part + 1) / parts));
    };
    std::vector<uint32_t> bucketFrom{0, n};  // where each bucket starts in the order, and the end
    if (parts > 1) {
        constexpr size_t kBins = size_t{1} << 16;
        auto binOf = [&](uint32_t e) {
            const std::string_view b = bytesOf(e);
            return (b.empty() ? 0u : static_cast<unsigned char>(b[0]) << 8) |
                   (b.size() < 2 ? 0u : static_cast<unsigned char>(b[1]));
        };
        std::vector<std::vector<uint32_t>> binCounts(parts);
        runInParts(parts, [&](size_t part) {
            binCounts[part].assign(kBins, 0);
            const auto [from, to] = chunk(part);
            for (uint32_t e = from; e < to; ++e) ++binCounts[part][binOf(e)];
        });
        // Each bin's bucket, and where each part's entries of a bucket go.
        std::vector<uint8_t> bucketOfBin(kBins);
        bucketFrom.assign(1, 0);
        size_t placed = 0;
        for (size_t bin = 0; bin < kBins; ++bin) {
            bucketOfBin[bin] = static_cast<uint8_t>(bucketFrom.size() - 1);
            for (size_t part = 0; part < parts; ++part) placed += binCounts[part][bin];
            if (placed >= size_t{n} * bucketFrom.size() / parts && bucketFrom.size() < parts) {
                bucketFrom.push_back(static_cast<uint32_t>(placed));
            }
        }
        while (bucketFrom.size() <= parts) bucketFrom.push_back(n);
        std::vector<std::vector<uint32_t>> at(parts, std::vector<uint32_t>(parts));
        for (size_t part = 0; part < parts; ++part) {
            for (size_t bin = 0; bin < kBins; ++bin)
                at[part][bucketOfBin[bin]] += binCounts[part][bin];
        }
        for (size_t bucket = 0; bucket < parts; ++bucket) {
            uint32_t next = bucketFrom[bucket];
            for (size_t part = 0; part < parts; ++part)
                next += std::exchange(at[part][bucket], next);
        }
        runInParts(parts, [&](size_t part) {
            binCounts[part] = {};
            const auto [from, to] = chunk(part);
            std::vector<uint32_t>& next = at[part];
            for (uint32_t e = from; e < to; ++e) {
                new (&sortable[next[bucketOfBin[binOf(e)]]++]) Sortable(sortableOf(e));
            }
        });
    } else {
        for (uint32_t e = 0; e < n; ++e) new (&sortable[e]) Sortable(sortableOf(e));
    }
    // Empty entries never match: they sort first, and are left out.
    runInParts(parts, [&](size_t bucket) {
        std::sort(sortable + bucketFrom[bucket], sortable + bucketFrom[bucket + 1], less);
    });
    uint32_t empty = 0;
    while (empty < n && sortable[empty].length == 0) ++empty;
    const uint32_t m = n - empty;
    entryOrder_.resize(m);
    // Each bucket writes its keys' first places where its own entries stand in the order, as
    // it has at most as many keys as entries; they are then moved together.
    keyFirst_.resize(size_t{m} + 1);
    std::vector<uint32_t> bucketKeys(parts);
    KeyParts split{std::vector<uint32_t>(parts + 1), std::vector<size_t>(parts + 1)};
    runInParts(parts, [&](size_t bucket) {
        const uint32_t from = std::max(bucketFrom[bucket], empty), to = bucketFrom[bucket + 1];
        uint32_t keys = 0;
        size_t bytes = 0;
        for (uint32_t i = from; i < to; ++i) {
            if (i == from || !same(sortable[i - 1], sortable[i])) {
                keyFirst_[from - empty + keys++] = i - empty;
                bytes += sortable[i].length;
            }
            entryOrder_[i - empty] = sortable[i].entry;
        }
        bucketKeys[bucket] = keys;
        split.firstByte[bucket + 1] = bytes;
    });
    for (size_t bucket = 0; bucket < parts; ++bucket) {
        const uint32_t at = split.firstKey[bucket];
        const uint32_t from = std::max(bucketFrom[bucket], empty) - empty;
        if (from != at) {
            std::memmove(&keyFirst_[at], &keyFirst_[from], size_t{bucketKeys[bucket]} * 4);
        }
        split.firstKey[bucket + 1] = at + bucketKeys[bucket];
        split.firstByte[bucket + 1] += split.firstByte[bucket];
    }
    t_.keyCount = split.firstKey[parts];
    keyFirst_[t_.keyCount] = m;
    keyFirst_.resize(size_t{t_.keyCount} + 1);

    keyOfEntry_.resize(n);
    for (uint32_t i = 0; i < empty; ++i) keyOfEntry_[sortable[i].entry] = -1;
    runInParts(parts, [&](size_t part) {
        for (uint32_t k = split.firstKey[part]; k < split.firstKey[part + 1]; ++k) {
            for (uint32_t i = keyFirst_[k]; i < keyFirst_[k + 1]; ++i) {
                keyOfEntry_[entryOrder_[i]] = static_cast<int32_t>(k);
            }
        }
    });
    return split;
}

void EntryTrie::build(std::string_view text, std::span<const EntrySpan> entries, size_t splitFrom) {
    // A large list is indexed in a part per core; the index is the same.
    const size_t parts = entries.size() >= splitFrom ? partsAtOnce() : 1;
    // The memory the keys are sorted in, which then holds them in key order.
    LargeVector<char> scratch;
    const KeyParts split = orderKeys(text, entries, parts, scratch);
    // An unsorted list's keys are first copied side by side in key order, so that the build
    // reads them in sequence instead of jumping about the list's text: where each starts, then
    // their bytes, in memory the sort has written already (fresh memory costs a page fault per
    // 4 KiB).
    std::span<uint32_t> keyStart;
    if (!t_.identity) {
        const size_t startBytes = (size_t{t_.keyCount} + 1) * sizeof(uint32_t);
        scratch.clear();
        const size_t bytes = split.firstByte[parts];
        scratch.resize(startBytes + bytes);
        keyStart = {reinterpret_cast<uint32_t*>(scratch.data()), size_t{t_.keyCount} + 1};
        char* const sorted = scratch.data() + startBytes;
        // Most keys are short: they are copied sixteen bytes at once, in one move the compiler
        // makes inline, where those bytes stand within the text and within this part's.
        auto copy = [&](uint32_t from, uint32_t to, size_t at, size_t end) {
            for (uint32_t k = from; k < to; ++k) {
                const EntrySpan& e = entries[entryOrder_[keyFirst_[k]]];
                if (e.length <= 16 && e.offset + 16 <= text.size() && at + 16 <= end) {
                    std::memcpy(sorted + at, text.data() + e.offset, 16);
                } else {
                    std::memcpy(sorted + at, text.data() + e.offset, e.length);
                }
                keyStart[k] = static_cast<uint32_t>(at);
                at += e.length;
            }
        };
        runInParts(parts, [&](size_t part) {
            copy(split.firstKey[part], split.firstKey[part + 1], split.firstByte[part],
                 split.firstByte[part + 1]);
        });
        keyStart[t_.keyCount] = static_cast<uint32_t>(bytes);
        text = {sorted, bytes};
    }
    auto keySpan = [&](uint32_t k) {
        return keyStart.empty() ? entries[k]
                                : EntrySpan{keyStart[k], keyStart[k + 1] - keyStart[k]};
    };
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());

    // Keys too long to walk from every start go to the automaton; the walk takes the rest.
    std::vector<uint32_t> walkKeys;
    std::vector<LongKeyAutomaton::Key> longKeys;
    for (uint32_t k = 0; k < t_.keyCount; ++k) {
        const EntrySpan e = keySpan(k);
        if (e.length <= kLongestWalk) continue;  // too few bytes to be too many characters
        size_t characters = 0;
        for (size_t pos = 0, length; pos < e.length; pos += length) {
            codeAt(base + e.offset, pos, e.length, length);
            ++characters;
        }
        if (characters > kLongestWalk) longKeys.push_back({{text.data() + e.offset, e.length}, k});
    }
    longKeys_.reset();
    if (!longKeys.empty()) {
        longKeys_ = std::make_unique<const LongKeyAutomaton>(longKeys);
        walkKeys.reserve(t_.keyCount - longKeys.size());
        for (uint32_t k = 0, next = 0; k < t_.keyCount; ++k) {
            if (next < longKeys.size() && longKeys[next].key == k) {
                ++next;
            } else {
                walkKeys.push_back(k);
            }
        }
    }
    const bool allWalk = longKeys.empty();
    const auto walkKeyCount = static_cast<uint32_t>(allWalk ? t_.keyCount : walkKeys.size());
    longKeys = {};
    auto keyAt = [&](uint32_t i) { return allWalk ? i : walkKeys[i]; };
    auto entryOfKey = [&](uint32_t i) { return keySpan(keyAt(i)); };
    auto firstCode = [&](uint32_t i) {
        const EntrySpan e = entryOfKey(i);
        size_t ignored;
        return codeAt(base + e.offset, 0, e.length, ignored);
    };

    // The nodes are numbered as a depth-first build over the sorted keys makes them: the root,
    // its children, then each child's subtree below it in turn, each node making all its
    // children at once, so that siblings stand side by side, sorted by character. The subtrees
    // are built in a part per core, each part's first characters from where the part before
    // ends; to know where that is, the nodes are counted first. A key adds a node for each of
    // its characters past those it shares with the key before it. A part starts at the first
    // key of a first character, the one nearest its share of the keys.
    std::vector<uint32_t> partFrom(parts + 1, walkKeyCount);
    partFrom[0] = 0;
    for (size_t part = 1; part < parts && walkKeyCount > 1; ++part) {
        const auto share = static_cast<uint32_t>(size_t{walkKeyCount} * part / parts);
        const uint32_t code = firstCode(share);
        auto before = [&](uint32_t lo, uint32_t hi, auto beyond) {
            while (lo < hi) {
                const uint32_t at = lo + (hi - lo) / 2;
                if (beyond(firstCode(at))) {
                    hi = at;
                } else {
                    lo = at + 1;
                }
            }
            return lo;
        };
        const uint32_t lower = before(0, share, [&](uint32_t c) { return c >= code; });
        const uint32_t upper = before(share, walkKeyCount, [&](uint32_t c) { return c > code; });
        const uint32_t nearest =
            lower > 0 && (upper == walkKeyCount || share - lower < upper - share) ? lower : upper;
        partFrom[part] = std::max(nearest, partFrom[part - 1]);
    }
    struct Count {
        std::vector<uint32_t> firsts;  // the keys that begin with another first character
        size_t below = 0;              // nodes below the first characters
        size_t pairs = 0;              // nodes two characters deep
        uint32_t longest = 0;          // characters
    };
    std::vector<Count> counts(parts);
    t_.longestKey = 0;
    runInParts(parts, [&](size_t part) {
        Count& c = counts[part];
        for (uint32_t i = partFrom[part]; i < partFrom[part + 1]; ++i) {
            const EntrySpan e = entryOfKey(i);
            const unsigned char* p = base + e.offset;
            size_t pos = 0, length;
            uint32_t characters = 0;
            if (i > partFrom[part]) {
                const EntrySpan f = entryOfKey(i - 1);
                size_t ignored;
                while (pos < e.length && pos < f.length &&
                       codeAt(p, pos, e.length, length) ==
                           codeAt(base + f.offset, pos, f.length, ignored)) {
                    pos += length;
                    ++characters;
                }
            }
            const uint32_t shared = characters;
            for (; pos < e.length; pos += length, ++characters) codeAt(p, pos, e.length, length);
            if (shared == 0) c.firsts.push_back(i);
            c.below += characters - std::max<uint32_t>(shared, 1);
            c.pairs += shared <= 1 && characters >= 2;
            c.longest = std::max(c.longest, characters);
        }
    });
    // Each part's first of the root's children, and its first node below them.
    std::vector<uint32_t> firstFrom(parts + 1), belowFrom(parts);
    size_t nodeCount = 1, pairs = 0;
    for (size_t part = 0; part < parts; ++part) {
        firstFrom[part + 1] = firstFrom[part] + static_cast<uint32_t>(counts[part].firsts.size());
        t_.longestKey = std::max(t_.longestKey, counts[part].longest);
        pairs += counts[part].pairs;
    }
    const uint32_t rootChildren = firstFrom[parts];
    nodeCount += rootChildren;
    for (size_t part = 0; part < parts; ++part) {
        belowFrom[part] = static_cast<uint32_t>(nodeCount);
        nodeCount += counts[part].below;
    }
    nodes_.clear();
    nodes_.resize(nodeCount);

    struct Pending {
        uint32_t node, lo, hi, depth, characters;
    };
    // The root and its children; the children's own children are made by their subtrees.
    std::vector<Pending> firsts;
    firsts.reserve(rootChildren);
    bool half = false;
    for (const Count& c : counts) {
        for (const uint32_t i : c.firsts) {
            if (!firsts.empty()) firsts.back().hi = i;
            size_t length;
            const EntrySpan e = entryOfKey(i);
            const uint32_t code = codeAt(base + e.offset, 0, e.length, length);
            if (length == 1 && isLeadByte(static_cast<unsigned char>(code >> 8))) half = true;
            const auto node = static_cast<uint32_t>(firsts.size() + 1);
            nodes_[node].label = static_cast<uint16_t>(code);
            firsts.push_back({node, i, walkKeyCount, static_cast<uint32_t>(length), 1});
        }
    }
    nodes_[0] = {1, -1, rootChildren | (half ? kHalfFlag : 0), 0};
    counts = {};

    runInParts(parts, [&](size_t part) {
        std::vector<Pending> stack(firsts.rbegin() + (rootChildren - firstFrom[part + 1]),
                                   firsts.rend() - firstFrom[part]);
        uint32_t next = belowFrom[part];
        std::vector<Pending> children;
        while (!stack.empty()) {
            auto [node, lo, hi, depth, characters] = stack.back();
            stack.pop_back();
            Node& made = nodes_[node];
            made.key = -1;
            if (lo < hi && entryOfKey(lo).length == depth)
                made.key = static_cast<int32_t>(keyAt(lo++));
            made.firstChild = next;
            bool halfChild = false;
            children.clear();
            for (uint32_t i = lo; i < hi;) {
                const EntrySpan e = entryOfKey(i);
                size_t length;
                const uint32_t code = codeAt(base + e.offset, depth, e.length, length);
                uint32_t j = i + 1;
                for (size_t ignored; j < hi; ++j) {
                    const EntrySpan later = entryOfKey(j);
                    if (codeAt(base + later.offset, depth, later.length, ignored) != code) break;
                }
                if (length == 1 && isLeadByte(static_cast<unsigned char>(code >> 8)))
                    halfChild = true;
                nodes_[next].label = static_cast<uint16_t>(code);
                children.push_back(
                    {next++, i, j, depth + static_cast<uint32_t>(length), characters + 1});
                i = j;
            }
            made.info = static_cast<uint32_t>(children.size()) | (halfChild ? kHalfFlag : 0);
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    });

    t_.nodes = nodes_;
    root_.assign(0x10000, 0);
    t_.halfBelowRoot = false;
    t_.rootKeys = false;
    for (uint32_t c = 1; c <= rootChildren; ++c) {
        const Node& first = nodes_[c];
        root_[first.label] =
            static_cast<uint32_t>(first.key + 1) | (childCount(c) != 0 ? kRootHasChildren : 0);
        t_.halfBelowRoot = t_.halfBelowRoot || (first.info & kHalfFlag) != 0;
        t_.rootKeys = t_.rootKeys || first.key >= 0;
    }
    t_.root = root_;
    buildBigrams(pairs, parts);
    t_.entryOrder = entryOrder_;
    t_.keyFirst = keyFirst_;
    t_.keyOfEntry = keyOfEntry_;
}

namespace {
inline uint32_t hashBigram(uint32_t bigram) { return bigram * 0x9E3779B1u; }

// A pair of characters as a slot holds it (see BigramBucket): a pair of NUL bytes is then no
// empty slot.
inline uint32_t pairOf(uint32_t first, uint32_t second) {
    return (first << 16 | second) ^ 0x00010001u;
}

// a where c holds, else b, in arithmetic: the text decides c, and a branch on it would be
// mispredicted about as often as not.
template <typename T>
inline T choose(bool c, T a, T b) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(
            choose(c, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)));
    } else {
        const T all = static_cast<T>(0) - static_cast<T>(c);
        return (a & all) | (b & ~all);
    }
}
}  // namespace

void EntryTrie::buildBigrams(size_t count, size_t parts) {
    // At most 0.6 full: the filter turns away most pairs that are not there before they probe.
    uint32_t bits = 4;
    while ((size_t{1} << bits) * 3 < count * 5) ++bits;
    t_.bigramShift = 32 - bits;
    // Sixteen filter bits per pair: about one pair in sixteen that begins no word gets past it.
    // With the root beside it, the filter still fits the second-level cache a core has of its own.
    const uint32_t filterBits = std::min<uint32_t>(bits + 3, 31);
    t_.filterShift = 32 - filterBits;
    // Fresh memory is zeroed as it is first written, in a part per core when they are used.
    bigrams_.resize((size_t{1} << bits) / kBucket);
    bigramFilter_.resize((size_t{1} << filterBits) / 64);
    auto clear = [&](auto& table, size_t part) {
        std::fill(table.begin() + table.size() * part / parts,
                  table.begin() + table.size() * (part + 1) / parts,
                  typename std::decay_t<decltype(table)>::value_type{});
    };
    runInParts(parts, [&](size_t part) { clear(bigrams_, part), clear(bigramFilter_, part); });
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    const uint32_t rootEnd = nodes_[0].firstChild + childCount(0);
    for (uint32_t first = nodes_[0].firstChild; first < rootEnd; ++first) {
        for (uint32_t second = nodes_[first].firstChild;
             second < nodes_[first].firstChild + childCount(first); ++second) {
            const uint32_t bigram = pairOf(nodes_[first].label, nodes_[second].label);
            const uint32_t hash = hashBigram(bigram);
            const uint32_t bit = hash >> t_.filterShift;
            bigramFilter_[bit / 64] |= uint64_t{1} << (bit % 64);
            uint32_t slot = hash >> t_.bigramShift & ~(kBucket - 1);
            while (bigrams_[slot / kBucket].bigram[slot % kBucket] != 0) slot = (slot + 1) & mask;
            const Node& n = nodes_[second];
            const bool half = (n.info & kHalfFlag) != 0;
            uint16_t labels = half ? 0xFFFF : 0;
            for (uint32_t c = n.firstChild; c < n.firstChild + childCount(second); ++c)
                labels |= static_cast<uint16_t>(1u << labelBit(nodes_[c].label));
            BigramBucket& b = bigrams_[slot / kBucket];
            const uint32_t lane = slot % kBucket;
            b.bigram[lane] = bigram;
            b.firstChild[lane] = n.firstChild;
            b.key[lane] = n.key;
            b.info[lane] = static_cast<uint16_t>(childCount(second) | (half ? kSlotHalf : 0));
            b.labels[lane] = labels;
        }
    }
    t_.bigrams = bigrams_;
    t_.bigramFilter = bigramFilter_;
}

inline bool EntryTrie::secondLevel(const Tables& t, uint32_t bigram, Pair& pair) {
    const uint32_t hash = hashBigram(bigram);
    const uint32_t bit = hash >> t.filterShift;
    if ((t.bigramFilter[bit / 64] >> (bit % 64) & 1) == 0) return false;
    const uint32_t mask = static_cast<uint32_t>(t.bigrams.size()) * kBucket - 1;
    for (uint32_t slot = hash >> t.bigramShift & ~(kBucket - 1);; slot = (slot + 1) & mask) {
        const BigramBucket& b = t.bigrams[slot / kBucket];
        const uint32_t lane = slot % kBucket;
        if (b.bigram[lane] == 0) return false;
        if (b.bigram[lane] == bigram) {
            pair = {b.firstChild[lane], b.key[lane], infoOf(b.info[lane])};
            return true;
        }
    }
}

inline uint32_t EntryTrie::child(const Tables& t, uint32_t first, uint32_t n, uint32_t code) {
    // A search that takes no branch on the labels: which way each step goes is as unforeseeable
    // as the text, and a branch would be mispredicted about every other step.
    const Node* at = t.nodes.data() + first;
    for (uint32_t left = n; left > 1;) {
        const uint32_t half = left / 2;
        at = choose(at[half - 1].label < code, at + half, at);
        left -= half;
    }
    return n != 0 && at->label == code ? static_cast<uint32_t>(at - t.nodes.data()) : kNone;
}

void EntryTrie::count(std::string_view article, std::span<uint32_t> counts,
                      std::vector<uint32_t>& touched, size_t window) const {
    countLongKeys(article, counts, touched);
    countPiece(article, 0, article.size(), counts, touched, window);
}

void EntryTrie::countLongKeys(std::string_view article, std::span<uint32_t> counts,
                              std::vector<uint32_t>& touched) const {
    if (longKeys_) longKeys_->count(article, counts, touched);
}

void EntryTrie::countPiece(std::string_view article, size_t begin, size_t end,
                           std::span<uint32_t> counts, std::vector<uint32_t>& touched,
                           size_t window) const {
    countPieceInto(article, begin, end, {counts, {}, touched}, window);
}

void EntryTrie::countPiece(std::string_view article, size_t begin, size_t end,
                           std::span<uint16_t> counts, std::vector<uint32_t>& touched,
                           std::vector<uint32_t>& overflow, size_t window) const {
    countPieceInto(article, begin, end, {{}, counts, touched, &overflow}, window);
}

size_t EntryTrie::listPiece(std::string_view article, size_t begin, size_t end,
                            std::vector<uint32_t>& keys, size_t most, size_t window) const {
    // Smaller windows bound how far the list passes `most`: by at most 65 keys per character.
    return countPieceInto(article, begin, end, {{}, {}, keys, nullptr, true, most},
                          std::min(window, kListedWindow));
}

size_t EntryTrie::countPieceInto(std::string_view article, size_t begin, size_t end,
                                 const Tally& tally, size_t window) const {
    if (t_.keyCount == 0) return end;
    // The article is decoded into one code per character, a window at a time, so that walks
    // read codes instead of decoding bytes again; each window reaches one longest key past the
    // starts it covers.
    window = std::max<size_t>(window, 1);
    thread_local std::vector<uint16_t> codes;
    codes.resize(window + t_.longestKey + 1);
    for (size_t windowStart = begin; windowStart < end;) {
        size_t nextWindow;
        const size_t n = decodeWindow(article, windowStart, window, codes, nextWindow);
        // The starts of the window end where the piece does.
        const size_t starts =
            nextWindow > end ? characterCount(article, windowStart, end) : std::min(n, window);
        countWindow(codes.data(), n, starts, tally);
        windowStart = nextWindow;
        if (tally.touched.size() >= tally.most && windowStart < end) return windowStart;
    }
    return end;
}

std::vector<size_t> EntryTrie::pieceBounds(std::string_view article, size_t pieces) {
    std::vector<size_t> bounds(pieces + 1, article.size());
    bounds[0] = 0;
    for (size_t i = 1; i < pieces; ++i) {
        bounds[i] =
            std::max(bounds[i - 1], gbk::characterStartFrom(article, article.size() / pieces * i));
    }
    return bounds;
}

void EntryTrie::countWindow(const uint16_t* c, size_t n, size_t starts, const Tally& tally,
                            LargeVector<Hit>* hits, uint32_t offset) const {
    thread_local std::vector<uint32_t> log;
    log.resize(kLogged + 2 * (kLongestWalk + 1));  // room for one more start's keys
    HitLog logged{log.data(), 0, tally};
    // The starts that have two characters after them go in batches, unless keys end in a lone
    // lead byte so near the root, or, keeping hits, keys are one character long.
    size_t from = 0;
    if ((!hits || !t_.rootKeys) && (t_.nodes[0].info & kHalfFlag) == 0 && !t_.halfBelowRoot) {
        from = std::min(starts, n >= 2 ? n - 2 : 0);
        if (hits) {
            walkBatches<false, true>(c, n, 0, from, logged, hits, offset);
        } else if (t_.rootKeys) {
            walkBatches<true>(c, n, 0, from, logged);
        } else {
            walkBatches<false>(c, n, 0, from, logged);
        }
    }
    // Fetching the records two characters deep ahead of the walks pays where many starts reach
    // them, as in a text dense with entries (about 45% of its starts), and costs more than it
    // saves in ordinary prose (about 35%): each stretch goes the way the one before it should
    // have gone.
    bool deep = false;
    while (from < starts) {
        const size_t to = std::min(starts, from + kStretch);
        size_t reached;
        if (hits) {
            reached = deep ? walkStarts<true, true>(c, n, from, to, logged, hits, offset)
                           : walkStarts<false, true>(c, n, from, to, logged, hits, offset);
        } else {
            reached = deep ? walkStarts<true, false>(c, n, from, to, logged, nullptr, 0)
                           : walkStarts<false, false>(c, n, from, to, logged, nullptr, 0);
        }
        deep = reached * 5 > (to - from) * 2;
        from = to;
    }
    logged.count();
}

// The walks log the keys they meet, and the log is counted every few thousand: the slots to
// count into are scattered over the counts, and taken one by one each would wait for its
// cache line in the middle of a walk.
void EntryTrie::HitLog::count() {
    constexpr size_t kAhead = 16;
    if (tally.listed) {
        tally.touched.insert(tally.touched.end(), keys, keys + logged);
        logged = 0;
        return;
    }
    // Whether a key is new is as unforeseeable as the text (in a text dense with entries, about
    // every other key logged): the keys are written to touched either way, and kept if new.
    std::vector<uint32_t>& touched = tally.touched;
    size_t kept = touched.size();
    touched.resize(kept + logged);
    uint32_t* const into = touched.data();
    if (tally.narrow.empty()) {
        const std::span<uint32_t> counts = tally.counts;
        for (size_t i = 0; i < logged; ++i) {
            if (i + kAhead < logged) __builtin_prefetch(&counts[keys[i + kAhead]], 1);
            const uint32_t k = keys[i];
            into[kept] = k;
            kept += counts[k]++ == 0;
        }
    } else {
        const std::span<uint16_t> counts = tally.narrow;
        for (size_t i = 0; i < logged; ++i) {
            if (i + kAhead < logged) __builtin_prefetch(&counts[keys[i + kAhead]], 1);
            const uint32_t k = keys[i];
            const uint16_t c = counts[k];
            into[kept] = k;
            kept += c == 0;
            if (c == 0xFFFF) [[unlikely]] {
                counts[k] = 1;
                tally.overflow->push_back(k);
            } else {
                counts[k] = static_cast<uint16_t>(c + 1);
            }
        }
    }
    touched.resize(kept);
    logged = 0;
}

namespace {

// The hit of key k at `start` characters past a window that starts `offset` characters into the
// article.
inline EntryTrie::Hit hitAt(uint32_t offset, size_t start, size_t length, int32_t k) {
    return {offset + static_cast<uint32_t>(start), static_cast<uint32_t>(length),
            static_cast<uint32_t>(k)};
}

}  // namespace

template <bool kDeep, bool kHits>
size_t EntryTrie::walkStarts(const uint16_t* c, size_t n, size_t from, size_t to, HitLog& log,
                             LargeVector<Hit>* hits, uint32_t offset) const {
    // The tables' figures, and the root's, in copies of their own: read from the index, each
    // would be read again after every key logged, which might have written over it.
    const Tables t = t_;
    const uint32_t rootInfo = t.nodes[0].info;
    auto logKey = [&](int32_t k) {
        log.keys[log.logged] = static_cast<uint32_t>(k);
        log.logged += k >= 0;
    };
    // Keeping hits, the hits are the log: walk() counts them once the article is walked.
    auto hit = [&](int32_t k, size_t start, size_t length) {
        if constexpr (kHits) {
            if (k >= 0) hits->push_back(hitAt(offset, start, length, k));
        } else {
            logKey(k);
        }
    };
    // A hit of an entry ending in a lone lead byte ends inside a character: its length is 0.
    auto halfHit = [&](uint32_t halfChild, size_t start) {
        if (halfChild != kNone) hit(t.nodes[halfChild].key, start, 0);
    };
    auto halfStep = [&](uint32_t info, uint32_t firstChild, uint32_t code, size_t start) {
        if (isHalf(info, code))
            halfHit(child(t, firstChild, info & ~kHalfFlag, code & 0xFF00), start);
    };

    // The pairs of characters ahead are looked up now, so that their memory arrives while the
    // walks before them run: every start position's walk is independent of the others. Deep,
    // the pairs nearer ahead are looked up in full and their nodes fetched.
    constexpr size_t kAhead = 16, kNear = 8;
    struct Ahead {
        Pair pair;
        bool found = false;
    };
    Ahead ahead[kNear] = {};
    size_t reached = 0;
    for (size_t start = from; start < to; ++start) {
        if (start + kAhead + 1 < n) {
            const uint32_t hash = hashBigram(pairOf(c[start + kAhead], c[start + kAhead + 1]));
            __builtin_prefetch(&t.bigramFilter[(hash >> t.filterShift) / 64]);
            __builtin_prefetch(&t.bigrams[(hash >> t.bigramShift) / kBucket]);
        }
        Ahead second;
        if constexpr (kDeep) {
            if (start >= from + kNear) second = ahead[start % kNear];
            if (start + kNear + 1 < n) {
                Ahead& a = ahead[start % kNear];
                a.found = secondLevel(t, pairOf(c[start + kNear], c[start + kNear + 1]), a.pair);
                if (a.found) __builtin_prefetch(&t.nodes[a.pair.firstChild]);
            }
        }
        if (!kHits && log.logged >= kLogged) log.count();
        if (isHalf(rootInfo, c[start])) hit(rootKey(t.root[c[start] & 0xFF00]), start, 0);
        const uint32_t first = t.root[c[start]];
        hit(rootKey(first), start, 1);
        if ((first & kRootHasChildren) == 0 || start + 1 == n) continue;
        if (t.halfBelowRoot) [[unlikely]] {
            const Node& node =
                t.nodes[child(t, t.nodes[0].firstChild, rootInfo & ~kHalfFlag, c[start])];
            halfStep(node.info, node.firstChild, c[start + 1], start);
        }
        if (!kDeep || start < from + kNear)
            second.found = secondLevel(t, pairOf(c[start], c[start + 1]), second.pair);
        if (!second.found) continue;
        ++reached;
        hit(second.pair.key, start, 2);
        walkBelow(t, c, n, start, start + 2, second.pair.firstChild, second.pair.info,
                  [&](int32_t k, size_t length) { hit(k, start, length); });
    }
    return reached;
}

template <typename OnHit>
inline void EntryTrie::walkBelow(const Tables& t, const uint16_t* c, size_t n, size_t start,
                                 size_t pos, uint32_t firstChild, uint32_t info, OnHit&& hit) {
    for (; pos < n; ++pos) {
        const uint32_t count = info & ~kHalfFlag;
        if (count == 0) break;
        if (isHalf(info, c[pos])) {
            const uint32_t half = child(t, firstChild, count, c[pos] & 0xFF00);
            if (half != kNone) hit(t.nodes[half].key, 0);
        }
        const uint32_t node = child(t, firstChild, count, c[pos]);
        if (node == kNone) break;
        const Node& next = t.nodes[node];
        hit(next.key, pos + 1 - start);
        firstChild = next.firstChild, info = next.info;
    }
}

template <bool kRootKeys, bool kHits>
void EntryTrie::walkBatches(const uint16_t* c, size_t n, size_t from, size_t to, HitLog& log,
                            LargeVector<Hit>* hits, uint32_t offset) const {
    static_assert(!(kRootKeys && kHits));
    const Tables t = t_;
    uint32_t* const keys = log.keys;
    size_t logged = log.logged;
    auto logKey = [&](int32_t k) {
        keys[logged] = static_cast<uint32_t>(k);
        logged += k >= 0;
    };
    // Keeping hits, a batch's pairs are settled in the order of their starts, and the walks on
    // from them after, in that order too: the two lists are merged by start, a start's pair
    // before the longer keys from it.
    thread_local std::vector<Hit> pairHits, laterHits;
    // A key met by the walks on from a batch's pairs.
    auto metLater = [&](int32_t k, size_t start, size_t length) {
        if constexpr (kHits) {
            if (k >= 0) laterHits.push_back(hitAt(offset, start, length, k));
        } else {
            logKey(k);
        }
    };
    auto countLogged = [&] {
        log.logged = logged;
        log.count();
        logged = 0;
    };
    // The starts go in batches, and each step of their lookups is taken for a whole batch, a
    // batch after the step before it, so that its fetches from memory are under way together
    // and have arrived when it reads them: the filter's words two batches ahead, the buckets
    // of the pairs that the filter lets be there a batch ahead, then the settling of this
    // batch's pairs by their buckets. Most starts end two characters deep; the few that may go
    // on, or whose pair lies past its bucket, are walked last, their first nodes fetched as
    // they are settled.
    constexpr size_t kBatch = 64;
    static constexpr BigramBucket kNoPairs{};
    struct Candidate {
        size_t start;
        const BigramBucket* bucket;
    };
    struct Stage {
        uint32_t hashes[kBatch];
        Candidate candidates[kBatch];
        size_t found = 0;
    };
    Stage stages[3];
    auto fetchFilters = [&](size_t batch, Stage& s) {
        for (size_t start = batch; start < std::min(to, batch + kBatch); ++start) {
            s.hashes[start - batch] = hashBigram(pairOf(c[start], c[start + 1]));
            __builtin_prefetch(&t.bigramFilter[(s.hashes[start - batch] >> t.filterShift) / 64]);
        }
    };
    // Lists the starts whose pair may be there, and fetches their buckets; the others have
    // nothing to read past the root (a bucket of no pairs is fetched in their stead, so that
    // no branch is taken on the text). Unless the root is read for its keys anyway,
    // the filter alone decides: nearly every character of Chinese text begins some word, and
    // asking the root too would turn away next to nothing.
    auto fetchBuckets = [&](size_t batch, Stage& s) {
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
    };
    constexpr uint32_t kPastBucket = UINT32_MAX;  // no node's info
    struct Later {
        size_t start;
        uint32_t firstChild, info;  // info kPastBucket: the pair is to be looked up further
    };
    Later later[kBatch];
    auto settle = [&](const Stage& s) {
        size_t waiting = 0;
        size_t paired = 0;
        if constexpr (kHits) pairHits.resize(s.found);
        for (size_t i = 0; i < s.found; ++i) {
            const size_t start = s.candidates[i].start;
            const BigramBucket& b = *s.candidates[i].bucket;
            const uint32_t bigram = pairOf(c[start], c[start + 1]);
            static_assert(kBucket == 4);
            const uint32_t same = simd::lanesEqual4(b.bigram, bigram);
            const uint32_t empty = simd::lanesEqual4(b.bigram, 0);
            const uint32_t lane = std::countr_zero(same | 1u << kBucket) & (kBucket - 1);
            const uint32_t there = same != 0;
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
            waiting += on | (uint32_t{same == 0} & uint32_t{empty == 0});
        }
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
        if constexpr (kHits) {
            const size_t at = hits->size();
            hits->resize(at + paired + laterHits.size());
            std::merge(pairHits.begin(), pairHits.begin() + static_cast<ptrdiff_t>(paired),
                       laterHits.begin(), laterHits.end(),
                       hits->begin() + static_cast<ptrdiff_t>(at),
                       [](const Hit& a, const Hit& b) { return a.start < b.start; });
        }
    };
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
    log.logged = logged;
}

void EntryTrie::walk(std::string_view article, std::span<uint32_t> counts,
                     std::vector<uint32_t>& touched, LargeVector<Hit>& hits,
                     LargeVector<uint16_t>& codes, size_t window, size_t besideFrom) const {
    codes.clear();
    if (t_.keyCount == 0) return;
    if (longKeys_) longKeys_->count(article, counts, touched);
    const size_t unwalked = touched.size();
    const size_t firstHit = hits.size();
    window = std::max<size_t>(window, 1);
    // The windows are decoded in place: at most a character a byte, and a window's look-ahead.
    codes.resize(article.size() + t_.longestKey + 1);
    uint64_t first = 0;
    if (article.size() > besideFrom) {
        walkInPieces(article, counts, touched, hits, codes, std::max<size_t>(2, partsAtOnce()));
        return;
    }
    for (size_t windowStart = 0; windowStart < article.size();) {
        size_t nextWindow;
        const std::span<uint16_t> room = std::span(codes).subspan(
            first, std::min<size_t>(window + t_.longestKey + 1, codes.size() - first));
        const size_t n = decodeWindow(article, windowStart, window, room, nextWindow);
        const size_t starts = std::min(n, window);
        if (first + starts > uint64_t{1} << 32) throwTooLarge("The article");
        countWindow(room.data(), n, starts, {counts, {}, touched}, &hits,
                    static_cast<uint32_t>(first));
        first += starts;
        windowStart = nextWindow;
    }
    codes.resize(first);

    // The hits name their keys. One pass counts them and names their keys' places in touched
    // instead: meanwhile a key's slot in the counts holds its place + 1, and the places' counts
    // sit in a small dense table. The hits inside a character count, and go.
    thread_local std::vector<uint32_t> placeCounts;
    placeCounts.clear();
    size_t kept = firstHit;
    constexpr size_t kAhead = 16;
    for (size_t h = firstHit; h < hits.size(); ++h) {
        if (h + kAhead < hits.size()) __builtin_prefetch(&counts[hits[h + kAhead].found]);
        const Hit found = hits[h];
        uint32_t& slot = counts[found.found];
        if (slot == 0) {
            touched.push_back(found.found);
            placeCounts.push_back(0);
            slot = static_cast<uint32_t>(touched.size());
        }
        ++placeCounts[slot - 1 - unwalked];
        if (found.length != 0) hits[kept++] = {found.start, found.length, slot - 1};
    }
    hits.resize(kept);
    for (size_t i = unwalked; i < touched.size(); ++i)
        counts[touched[i]] = placeCounts[i - unwalked];
}

void EntryTrie::walkInPieces(std::string_view article, std::span<uint32_t> counts,
                             std::vector<uint32_t>& touched, LargeVector<Hit>& hits,
                             LargeVector<uint16_t>& codes, size_t pieces) const {
    const size_t unwalked = touched.size();
    const size_t firstHit = hits.size();
    // What each piece keeps: this thread's, as the kept threads may work for another caller as
    // soon as their part is done.
    struct alignas(kCacheLine) Piece {
        LargeVector<Hit> hits;            // as walked, naming their keys
        std::vector<uint64_t> seen;       // a bit per key hit, clear between calls
        std::vector<uint64_t> before;     // a bit per key the pieces before hit, as clear
        std::vector<uint32_t> firstSeen;  // the keys hit, in the order first hit
        std::vector<uint32_t> fresh;      // those no piece before hits
        std::vector<uint32_t> places;     // hits per place in touched
        size_t kept = 0;                  // hits that end at a character end
    };
    thread_local std::vector<Piece> piecesOfThisThread;
    std::vector<Piece>& state = piecesOfThisThread;
    if (state.size() < pieces) state.resize(pieces);

    // Decoded whole, in pieces at once, each into its place: the pieces' characters are
    // counted first, also at once.
    const std::vector<size_t> bounds = pieceBounds(article, pieces);
    std::vector<size_t> place(pieces + 1, 0);
    runInParts(pieces,
               [&](size_t i) { place[i + 1] = characterCount(article, bounds[i], bounds[i + 1]); });
    for (size_t i = 0; i < pieces; ++i) place[i + 1] += place[i];
    const uint64_t first = place[pieces];
    if (first > uint64_t{1} << 32) throwTooLarge("The article");
    runInParts(pieces, [&](size_t i) {
        size_t ignored;
        decodeWindow(article.substr(0, bounds[i + 1]), bounds[i], article.size(),
                     std::span(codes).subspan(place[i], place[i + 1] - place[i]), ignored);
    });
    codes.resize(first);

    // Walked in pieces of as many characters each, and each piece's keys listed in the order
    // it first hits them.
    runInParts(pieces, [&](size_t i) {
        const size_t from = first * i / pieces, to = first * (i + 1) / pieces;
        Piece& p = state[i];
        LargeVector<Hit>& into = p.hits;
        into.clear();
        countWindow(codes.data() + from, first - from, to - from, {counts, {}, touched}, &into,
                    static_cast<uint32_t>(from));
        p.seen.resize((counts.size() + 63) / 64);
        p.firstSeen.clear();
        p.kept = 0;
        for (size_t h = 0; h < into.size(); ++h) {
            p.kept += into[h].length != 0;
            const uint32_t k = into[h].found;
            uint64_t& word = p.seen[k / 64];
            if (word >> (k % 64) & 1) continue;
            word |= uint64_t{1} << (k % 64);
            p.firstSeen.push_back(k);
        }
    });

    // The keys get their places in touched in the order the article first hits them, as in one
    // pass: those of each piece that no piece before hits, one piece's after another's.
    // Meanwhile a key's slot in the counts names its piece and its number among the piece's
    // fresh keys + 1. (A piece of more keys than the number can hold has them all numbered in
    // one pass instead, as the first piece's.)
    int pieceBits = std::bit_width(pieces);
    uint32_t numberMask = UINT32_MAX >> pieceBits;
    const bool numbered = std::all_of(state.begin(), state.begin() + pieces, [&](const Piece& p) {
        return p.firstSeen.size() < numberMask;
    });
    if (!numbered) {
        pieceBits = 0;
        numberMask = UINT32_MAX;
        for (size_t i = 0; i < pieces; ++i) state[i].fresh.clear();
        for (size_t i = 0; i < pieces; ++i) {
            for (uint32_t k : state[i].firstSeen) {
                if (counts[k] != 0) continue;
                state[0].fresh.push_back(k);
                counts[k] = static_cast<uint32_t>(state[0].fresh.size());
            }
        }
    }
    // Each piece marks the keys of the pieces before in a bitmap of its own: their lists are
    // read from front to back, where looking up its keys in their bitmaps would take a cache
    // line from another core for every key and piece.
    runInParts(numbered ? pieces : 0, [&](size_t i) {
        Piece& p = state[i];
        p.fresh.clear();
        p.before.resize(p.seen.size());
        auto markBefore = [&](bool marked) {
            for (size_t j = 0; j < i; ++j) {
                for (uint32_t k : state[j].firstSeen) {
                    uint64_t& word = p.before[k / 64];
                    word = marked ? word | uint64_t{1} << (k % 64) : 0;
                }
            }
        };
        markBefore(true);
        for (uint32_t k : p.firstSeen) {
            if (p.before[k / 64] >> (k % 64) & 1) continue;
            p.fresh.push_back(k);
            counts[k] = static_cast<uint32_t>(i << (32 - pieceBits)) |
                        static_cast<uint32_t>(p.fresh.size());
        }
        markBefore(false);
    });
    std::vector<uint32_t> freshFrom(pieces + 1, static_cast<uint32_t>(unwalked));
    for (size_t i = 0; i < pieces; ++i)
        freshFrom[i + 1] = freshFrom[i] + static_cast<uint32_t>(state[i].fresh.size());
    const size_t places = freshFrom[pieces] - unwalked;
    touched.resize(freshFrom[pieces]);

    // Each piece's hits go to their places in hits, one piece's after another's, naming their
    // keys' places instead, and are counted per place; the hits inside a character count, and
    // go.
    std::vector<size_t> at(pieces);
    at[0] = firstHit;
    for (size_t i = 1; i < pieces; ++i) at[i] = at[i - 1] + state[i - 1].kept;
    hits.resize(at[pieces - 1] + state[pieces - 1].kept);
    runInParts(pieces, [&](size_t i) {
        Piece& p = state[i];
        std::copy(p.fresh.begin(), p.fresh.end(), touched.begin() + freshFrom[i]);
        for (uint32_t k : p.firstSeen) p.seen[k / 64] = 0;
        p.places.assign(places, 0);
        const LargeVector<Hit>& own = p.hits;
        Hit* kept = hits.data() + at[i];
        constexpr size_t kAhead = 16;
        for (size_t h = 0; h < own.size(); ++h) {
            if (h + kAhead < own.size()) __builtin_prefetch(&counts[own[h + kAhead].found]);
            const Hit found = own[h];
            const uint32_t slot = counts[found.found];
            const uint32_t place =
                freshFrom[uint64_t{slot} >> (32 - pieceBits)] + (slot & numberMask) - 1;
            ++p.places[place - unwalked];
            if (found.length != 0) *kept++ = {found.start, found.length, place};
        }
    });

    // The places' counts go into the counts.
    runInParts(pieces, [&](size_t i) {
        for (size_t q = places * i / pieces; q < places * (i + 1) / pieces; ++q) {
            uint32_t count = 0;
            for (size_t j = 0; j < pieces; ++j) count += state[j].places[q];
            counts[touched[unwalked + q]] = count;
        }
    });
}

}  // namespace lumrask
