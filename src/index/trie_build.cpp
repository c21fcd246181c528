// Building: the trie's nodes, the root's table and the buckets of pairs, from the sorted keys.
//
// The nodes are numbered as a depth-first build over the sorted keys makes them: the root, its
// children, then each child's subtree below it in turn, each node making all its children at
// once, so that siblings stand side by side, sorted by character, and a walk's search of them
// reads one stretch of memory. The build itself is made fast by never searching: a node's keys
// are a run of the sorted keys, its children the runs that share a character more. The subtrees
// are built in a part per core, each part's first characters from where the part before ends;
// to know where that is, the nodes are counted first (a key adds a node for each of its
// characters past those it shares with the key before it). A part starts at the first key of a
// first character, the one nearest its share of the keys. Keys too long to walk from every start
// go to the long-key automaton instead.

#include "index/internal/trie_build.h"

#include <algorithm>
#include <cstring>

#include "base/side_by_side.h"
#include "index/entry_trie.h"
#include "index/internal/character_codes.h"
#include "index/internal/trie_layout.h"

namespace lumrask {

namespace trie_internal {

namespace {

// An unsorted list's keys are first copied side by side in key order, so that the build reads
// them in sequence instead of jumping about the list's text: where each starts, then their
// bytes, in memory the sort has written already (fresh memory costs a page fault per 4 KiB).
// Returns the text they stand in.
std::string_view copyKeysInOrder(std::string_view text, std::span<const EntrySpan> entries,
                                 const KeyParts& split, uint32_t keyCount, const OwnTrieTables& own,
                                 LargeVector<char>& scratch, std::span<uint32_t>& keyStart) {
    const size_t parts = split.firstKey.size() - 1;
    const size_t startBytes = (size_t{keyCount} + 1) * sizeof(uint32_t);
    scratch.clear();
    const size_t bytes = split.firstByte[parts];
    scratch.resize(startBytes + bytes);
    keyStart = {reinterpret_cast<uint32_t*>(scratch.data()), size_t{keyCount} + 1};
    char* const sorted = scratch.data() + startBytes;
    // Most keys are short: they are copied sixteen bytes at once, in one move the compiler
    // makes inline, where those bytes stand within the text and within this part's.
    runInParts(parts, [&](size_t part) {
        size_t at = split.firstByte[part];
        const size_t end = split.firstByte[part + 1];
        for (uint32_t k = split.firstKey[part]; k < split.firstKey[part + 1]; ++k) {
            const EntrySpan& e = entries[own.entryOrder[own.keyFirst[k]]];
            if (e.length <= 16 && e.offset + 16 <= text.size() && at + 16 <= end) {
                std::memcpy(sorted + at, text.data() + e.offset, 16);
            } else {
                std::memcpy(sorted + at, text.data() + e.offset, e.length);
            }
            keyStart[k] = static_cast<uint32_t>(at);
            at += e.length;
        }
    });
    keyStart[keyCount] = static_cast<uint32_t>(bytes);
    return {sorted, bytes};
}

// The keys the walk takes, in key order, as the build reads them: i is a walked key's number
// among them.
struct WalkedKeys {
    std::span<const EntrySpan> entries;  // the keys' own spans, when keyStart is empty
    std::span<const uint32_t> keyStart;  // else where each key starts in the text
    std::string_view text;
    std::vector<uint32_t> keys;  // the walked keys, unless all are
    uint32_t count = 0;

    EntrySpan keySpan(uint32_t k) const {
        return keyStart.empty() ? entries[k]
                                : EntrySpan{keyStart[k], keyStart[k + 1] - keyStart[k]};
    }
    uint32_t keyAt(uint32_t i) const { return keys.empty() ? i : keys[i]; }
    EntrySpan span(uint32_t i) const { return keySpan(keyAt(i)); }
    const unsigned char* bytes(const EntrySpan& e) const {
        return reinterpret_cast<const unsigned char*>(text.data()) + e.offset;
    }
    // The code of the character at byte pos of walked key i, and its length.
    uint32_t codeOf(uint32_t i, size_t pos, size_t& length) const {
        const EntrySpan e = span(i);
        return codeAt(bytes(e), pos, e.length, length);
    }
    uint32_t firstCode(uint32_t i) const {
        size_t ignored;
        return codeOf(i, 0, ignored);
    }
};

// Gives the keys of more than kLongestWalk characters to an automaton, and keeps the rest for
// the walk.
std::unique_ptr<const LongKeyAutomaton> splitLongKeys(WalkedKeys& walked, uint32_t keyCount) {
    std::vector<LongKeyAutomaton::Key> longKeys;
    for (uint32_t k = 0; k < keyCount; ++k) {
        const EntrySpan e = walked.keySpan(k);
        if (e.length <= EntryTrie::kLongestWalk) continue;  // too few bytes to be too many
        const std::string_view bytes = walked.text.substr(e.offset, e.length);
        if (gbk::characterCount(bytes) > EntryTrie::kLongestWalk) longKeys.push_back({bytes, k});
    }
    walked.count = keyCount;
    if (longKeys.empty()) return nullptr;
    auto automaton = std::make_unique<const LongKeyAutomaton>(longKeys);
    walked.keys.reserve(keyCount - longKeys.size());
    for (uint32_t k = 0, next = 0; k < keyCount; ++k) {
        if (next < longKeys.size() && longKeys[next].key == k) {
            ++next;
        } else {
            walked.keys.push_back(k);
        }
    }
    walked.count = static_cast<uint32_t>(walked.keys.size());
    return automaton;
}

// Where each part's keys start: at the first key of a first character, the one nearest the
// part's share of the keys.
std::vector<uint32_t> partsByFirstCharacter(const WalkedKeys& walked, size_t parts) {
    const uint32_t count = walked.count;
    std::vector<uint32_t> partFrom(parts + 1, count);
    partFrom[0] = 0;
    // The first of the keys in [lo, hi) whose first character is beyond, or hi.
    auto firstBeyond = [&](uint32_t lo, uint32_t hi, auto beyond) {
        while (lo < hi) {
            const uint32_t at = lo + (hi - lo) / 2;
            if (beyond(walked.firstCode(at))) {
                hi = at;
            } else {
                lo = at + 1;
            }
        }
        return lo;
    };
    for (size_t part = 1; part < parts && count > 1; ++part) {
        const auto share = static_cast<uint32_t>(size_t{count} * part / parts);
        const uint32_t code = walked.firstCode(share);
        const uint32_t lower = firstBeyond(0, share, [&](uint32_t c) { return c >= code; });
        const uint32_t upper = firstBeyond(share, count, [&](uint32_t c) { return c > code; });
        const uint32_t nearest =
            lower > 0 && (upper == count || share - lower < upper - share) ? lower : upper;
        partFrom[part] = std::max(nearest, partFrom[part - 1]);
    }
    return partFrom;
}

// What a part's keys make, counted before anything is made.
struct NodeCount {
    std::vector<uint32_t> firsts;  // the keys that begin with another first character
    size_t below = 0;              // nodes below the first characters
    size_t pairs = 0;              // nodes two characters deep
    uint32_t longest = 0;          // characters
};

NodeCount countNodes(const WalkedKeys& walked, uint32_t from, uint32_t to) {
    NodeCount c;
    for (uint32_t i = from; i < to; ++i) {
        const EntrySpan e = walked.span(i);
        size_t pos = 0, length;
        uint32_t characters = 0;
        if (i > from) {
            const EntrySpan f = walked.span(i - 1);
            size_t ignored;
            while (pos < e.length && pos < f.length &&
                   codeAt(walked.bytes(e), pos, e.length, length) ==
                       codeAt(walked.bytes(f), pos, f.length, ignored)) {
                pos += length;
                ++characters;
            }
        }
        const uint32_t shared = characters;
        for (; pos < e.length; pos += length, ++characters)
            codeAt(walked.bytes(e), pos, e.length, length);
        if (shared == 0) c.firsts.push_back(i);
        c.below += characters - std::max<uint32_t>(shared, 1);
        c.pairs += shared <= 1 && characters >= 2;
        c.longest = std::max(c.longest, characters);
    }
    return c;
}

// A node to make, for the walked keys [lo, hi), `depth` bytes and `characters` deep.
struct Pending {
    uint32_t node, lo, hi, depth, characters;
};

bool isLoneLead(uint32_t code, size_t length) {
    return length == 1 && gbk::isLeadByte(static_cast<unsigned char>(code >> 8));
}

// Makes the root and its children, whose own children are made by their subtrees; returns the
// children to make those from, in order.
std::vector<Pending> makeRoot(const WalkedKeys& walked, const std::vector<NodeCount>& counts,
                              uint32_t rootChildren, LargeVector<TrieNode>& nodes) {
    std::vector<Pending> firsts;
    firsts.reserve(rootChildren);
    bool half = false;
    for (const NodeCount& c : counts) {
        for (const uint32_t i : c.firsts) {
            if (!firsts.empty()) firsts.back().hi = i;
            size_t length;
            const uint32_t code = walked.codeOf(i, 0, length);
            half = half || isLoneLead(code, length);
            const auto node = static_cast<uint32_t>(firsts.size() + 1);
            nodes[node].label = static_cast<uint16_t>(code);
            firsts.push_back({node, i, walked.count, static_cast<uint32_t>(length), 1});
        }
    }
    nodes[0] = {1, -1, rootChildren | (half ? kHalfFlag : 0), 0};
    return firsts;
}

// Makes the subtrees below the nodes on the stack, depth first, numbering their nodes from
// next.
void makeSubtrees(const WalkedKeys& walked, std::vector<Pending> stack, uint32_t next,
                  LargeVector<TrieNode>& nodes) {
    std::vector<Pending> children;
    while (!stack.empty()) {
        auto [node, lo, hi, depth, characters] = stack.back();
        stack.pop_back();
        TrieNode& made = nodes[node];
        made.key = -1;
        if (lo < hi && walked.span(lo).length == depth)
            made.key = static_cast<int32_t>(walked.keyAt(lo++));
        made.firstChild = next;
        bool halfChild = false;
        children.clear();
        for (uint32_t i = lo; i < hi;) {
            size_t length;
            const uint32_t code = walked.codeOf(i, depth, length);
            uint32_t j = i + 1;
            for (size_t ignored; j < hi && walked.codeOf(j, depth, ignored) == code;) ++j;
            halfChild = halfChild || isLoneLead(code, length);
            nodes[next].label = static_cast<uint16_t>(code);
            children.push_back(
                {next++, i, j, depth + static_cast<uint32_t>(length), characters + 1});
            i = j;
        }
        made.info = static_cast<uint32_t>(children.size()) | (halfChild ? kHalfFlag : 0);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// The root's table of its children by character, and the figures of its children.
void fillRoot(TrieTables& t, OwnTrieTables& own, uint32_t rootChildren) {
    own.root.assign(0x10000, 0);
    t.halfBelowRoot = false;
    t.rootKeys = false;
    for (uint32_t c = 1; c <= rootChildren; ++c) {
        const TrieNode& first = own.nodes[c];
        own.root[first.label] =
            static_cast<uint32_t>(first.key + 1) | (childCount(first) != 0 ? kRootHasChildren : 0);
        t.halfBelowRoot = t.halfBelowRoot || (first.info & kHalfFlag) != 0;
        t.rootKeys = t.rootKeys || first.key >= 0;
    }
    t.root = own.root;
}

// A pair's slot: its bigram, the fields of its node and the bits of its children's labels.
void fillSlot(const OwnTrieTables& own, uint32_t bigram, uint32_t second, BigramBucket& b,
              uint32_t lane) {
    const TrieNode& n = own.nodes[second];
    const bool half = (n.info & kHalfFlag) != 0;
    uint16_t labels = half ? 0xFFFF : 0;
    for (uint32_t c = n.firstChild; c < n.firstChild + childCount(n); ++c)
        labels |= static_cast<uint16_t>(1u << labelBit(own.nodes[c].label));
    b.bigram[lane] = bigram;
    b.firstChild[lane] = n.firstChild;
    b.key[lane] = n.key;
    b.info[lane] = static_cast<uint16_t>(childCount(n) | (half ? kSlotHalf : 0));
    b.labels[lane] = labels;
}

// Hashes the count nodes two characters deep into the buckets, and their bits into the filter.
void buildBigrams(size_t count, size_t parts, TrieTables& t, OwnTrieTables& own) {
    // At most 0.6 full: the filter turns away most pairs that are not there before they probe.
    uint32_t bits = 4;
    while ((size_t{1} << bits) * 3 < count * 5) ++bits;
    t.bigramShift = 32 - bits;
    // Sixteen filter bits per pair: about one pair in sixteen that begins no word gets past it.
    // With the root beside it, the filter still fits the second-level cache a core has of its own.
    const uint32_t filterBits = std::min<uint32_t>(bits + 3, 31);
    t.filterShift = 32 - filterBits;
    // Fresh memory is zeroed as it is first written, in a part per core when they are used.
    own.bigrams.resize((size_t{1} << bits) / kBucket);
    own.bigramFilter.resize((size_t{1} << filterBits) / 64);
    auto clear = [&](auto& table, size_t part) {
        std::fill(table.begin() + table.size() * part / parts,
                  table.begin() + table.size() * (part + 1) / parts,
                  typename std::decay_t<decltype(table)>::value_type{});
    };
    runInParts(parts,
               [&](size_t part) { clear(own.bigrams, part), clear(own.bigramFilter, part); });
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    const TrieNode& root = own.nodes[0];
    for (uint32_t first = root.firstChild; first < root.firstChild + childCount(root); ++first) {
        const TrieNode& f = own.nodes[first];
        for (uint32_t second = f.firstChild; second < f.firstChild + childCount(f); ++second) {
            const uint32_t bigram = pairOf(f.label, own.nodes[second].label);
            const uint32_t hash = hashBigram(bigram);
            const uint32_t bit = hash >> t.filterShift;
            own.bigramFilter[bit / 64] |= uint64_t{1} << (bit % 64);
            uint32_t slot = hash >> t.bigramShift & ~(kBucket - 1);
            while (own.bigrams[slot / kBucket].bigram[slot % kBucket] != 0)
                slot = (slot + 1) & mask;
            fillSlot(own, bigram, second, own.bigrams[slot / kBucket], slot % kBucket);
        }
    }
    t.bigrams = own.bigrams;
    t.bigramFilter = own.bigramFilter;
}

// Makes the nodes of the walked keys in parts, each part's subtrees below its first characters
// in places counted beforehand; returns the number of nodes two characters deep.
size_t makeNodes(const WalkedKeys& walked, size_t parts, TrieTables& t, OwnTrieTables& own) {
    const std::vector<uint32_t> partFrom = partsByFirstCharacter(walked, parts);
    std::vector<NodeCount> counts(parts);
    runInParts(parts, [&](size_t part) {
        counts[part] = countNodes(walked, partFrom[part], partFrom[part + 1]);
    });
    // Each part's first of the root's children, and its first node below them.
    std::vector<uint32_t> firstFrom(parts + 1), belowFrom(parts);
    size_t nodeCount = 1, pairs = 0;
    t.longestKey = 0;
    for (size_t part = 0; part < parts; ++part) {
        firstFrom[part + 1] = firstFrom[part] + static_cast<uint32_t>(counts[part].firsts.size());
        t.longestKey = std::max(t.longestKey, counts[part].longest);
        pairs += counts[part].pairs;
    }
    const uint32_t rootChildren = firstFrom[parts];
    nodeCount += rootChildren;
    for (size_t part = 0; part < parts; ++part) {
        belowFrom[part] = static_cast<uint32_t>(nodeCount);
        nodeCount += counts[part].below;
    }
    own.nodes.clear();
    own.nodes.resize(nodeCount);
    const std::vector<Pending> firsts = makeRoot(walked, counts, rootChildren, own.nodes);
    counts = {};
    runInParts(parts, [&](size_t part) {
        makeSubtrees(walked,
                     std::vector<Pending>(firsts.rbegin() + (rootChildren - firstFrom[part + 1]),
                                          firsts.rend() - firstFrom[part]),
                     belowFrom[part], own.nodes);
    });
    t.nodes = own.nodes;
    fillRoot(t, own, rootChildren);
    return pairs;
}

}  // namespace

std::unique_ptr<const LongKeyAutomaton> buildIndex(std::string_view text,
                                                   std::span<const EntrySpan> entries,
                                                   size_t splitFrom, TrieTables& t,
                                                   OwnTrieTables& own) {
    // A large list is indexed in a part per core; the index is the same.
    const size_t parts = entries.size() >= splitFrom ? partsAtOnce() : 1;
    // The memory the keys are sorted in, which then holds them in key order.
    LargeVector<char> scratch;
    const KeyParts split = orderKeys(text, entries, parts, scratch, t, own);
    WalkedKeys walked{entries, {}, text, {}, 0};
    if (!t.identity) {
        std::span<uint32_t> keyStart;
        walked.text = copyKeysInOrder(text, entries, split, t.keyCount, own, scratch, keyStart);
        walked.keyStart = keyStart;
    }
    std::unique_ptr<const LongKeyAutomaton> longKeys = splitLongKeys(walked, t.keyCount);
    buildBigrams(makeNodes(walked, parts, t, own), parts, t, own);
    t.entryOrder = own.entryOrder;
    t.keyFirst = own.keyFirst;
    t.keyOfEntry = own.keyOfEntry;
    return longKeys;
}

}  // namespace trie_internal

EntryTrie::EntryTrie() : EntryTrie({}, {}, kSplitFrom) {}

EntryTrie::EntryTrie(std::string_view text, std::span<const EntrySpan> entries, size_t splitFrom)
    : longKeys_(trie_internal::buildIndex(text, entries, splitFrom, t_, own_)) {}

EntryTrie::EntryTrie(const Tables& tables) : t_(tables) {}
EntryTrie::~EntryTrie() = default;
EntryTrie::EntryTrie(EntryTrie&&) noexcept = default;
EntryTrie& EntryTrie::operator=(EntryTrie&&) noexcept = default;

}  // namespace lumrask
