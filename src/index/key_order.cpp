// Key ordering: the entries of a list numbered as the trie's keys, in byte order.
//
// Equal entries share one key, and the trie is built over the keys in sorted order, so the
// entries are sorted once by their bytes, then by list position, and each run of equal ones is
// a key. Most comparisons are settled by the first eight bytes, packed big-endian into one
// integer beside the entry's number, without reaching into the list's text. A large list is
// sorted in a part per core without a merge: its entries are dealt into a bucket per part by
// their first two bytes, buckets of about as many entries each that follow one another in the
// order, and each part sorts its bucket and finds its keys. A list that is sorted and distinct
// already (the system lexicon) has its entries as its keys and needs none of this.

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/side_by_side.h"
#include "index/internal/trie_build.h"

namespace lumrask::trie_internal {

namespace {

// An entry as the sort compares it: its first eight bytes, zero-padded (entries hold no zero
// byte, so padding sorts a prefix first), then the rest from the text.
struct Sortable {
    uint64_t prefix;
    uint32_t entry;
    uint32_t length;
};

// The entries' bytes, and their order: by bytes, then by list position.
struct EntryBytes {
    std::string_view text;
    std::span<const EntrySpan> entries;

    std::string_view of(uint32_t e) const {
        return std::string_view(text.data() + entries[e].offset, entries[e].length);
    }
    Sortable sortable(uint32_t e) const {
        uint64_t prefix = 0;
        const std::string_view b = of(e);
        for (size_t i = 0; i < 8; ++i) {
            prefix = prefix << 8 | (i < b.size() ? static_cast<unsigned char>(b[i]) : 0u);
        }
        return Sortable{prefix, e, entries[e].length};
    }
    std::string_view tail(const Sortable& s) const {
        return of(s.entry).substr(std::min<size_t>(8, s.length));
    }
    bool less(const Sortable& a, const Sortable& b) const {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.length > 8 || b.length > 8) {
            if (const int c = tail(a).compare(tail(b)); c != 0) return c < 0;
        }
        return a.entry < b.entry;
    }
    bool same(const Sortable& a, const Sortable& b) const {
        return a.prefix == b.prefix && a.length == b.length &&
               (a.length <= 8 || tail(a) == tail(b));
    }
    // The bin of an entry's first two bytes.
    uint32_t bin(uint32_t e) const {
        const std::string_view b = of(e);
        return (b.empty() ? 0u : static_cast<unsigned char>(b[0]) << 8) |
               (b.size() < 2 ? 0u : static_cast<unsigned char>(b[1]));
    }
    // Whether the entries are their own keys: sorted, distinct and none empty.
    bool areKeys() const {
        for (uint32_t e = 0; e < entries.size(); ++e) {
            if (entries[e].length == 0 || (e > 0 && !(of(e - 1) < of(e)))) return false;
        }
        return true;
    }
};

constexpr size_t kBins = size_t{1} << 16;

// The entries of part `part` of `parts` in list order.
std::pair<uint32_t, uint32_t> chunk(uint32_t n, size_t part, size_t parts) {
    return std::pair(static_cast<uint32_t>(size_t{n} * part / parts),
                     static_cast<uint32_t>(size_t{n} * (part + 1) / parts));
}

// Where the buckets go: each bin's bucket, where each bucket starts in the order (and the end),
// and where each part's entries of each bucket go.
struct BucketPlan {
    std::vector<uint8_t> bucketOfBin;
    std::vector<uint32_t> bucketFrom;
    std::vector<std::vector<uint32_t>> at;
};

BucketPlan planBuckets(const std::vector<std::vector<uint32_t>>& binCounts, uint32_t n,
                       size_t parts) {
    BucketPlan plan{std::vector<uint8_t>(kBins), {0}, {}};
    size_t placed = 0;
    for (size_t bin = 0; bin < kBins; ++bin) {
        plan.bucketOfBin[bin] = static_cast<uint8_t>(plan.bucketFrom.size() - 1);
        for (size_t part = 0; part < parts; ++part) placed += binCounts[part][bin];
        if (placed >= size_t{n} * plan.bucketFrom.size() / parts &&
            plan.bucketFrom.size() < parts) {
            plan.bucketFrom.push_back(static_cast<uint32_t>(placed));
        }
    }
    while (plan.bucketFrom.size() <= parts) plan.bucketFrom.push_back(n);
    plan.at.assign(parts, std::vector<uint32_t>(parts));
    for (size_t part = 0; part < parts; ++part) {
        for (size_t bin = 0; bin < kBins; ++bin)
            plan.at[part][plan.bucketOfBin[bin]] += binCounts[part][bin];
    }
    for (size_t bucket = 0; bucket < parts; ++bucket) {
        uint32_t next = plan.bucketFrom[bucket];
        for (size_t part = 0; part < parts; ++part)
            next += std::exchange(plan.at[part][bucket], next);
    }
    return plan;
}

// Writes the entries into sortable, dealt into a bucket per part by their first two bytes;
// returns where each bucket starts, and the end. Equal entries share their first two bytes, so
// no key spans two buckets.
std::vector<uint32_t> dealIntoBuckets(const EntryBytes& bytes, size_t parts, Sortable* sortable) {
    const auto n = static_cast<uint32_t>(bytes.entries.size());
    if (parts <= 1) {
        for (uint32_t e = 0; e < n; ++e) new (&sortable[e]) Sortable(bytes.sortable(e));
        return {0, n};
    }
    std::vector<std::vector<uint32_t>> binCounts(parts);
    runInParts(parts, [&](size_t part) {
        binCounts[part].assign(kBins, 0);
        const auto [from, to] = chunk(n, part, parts);
        for (uint32_t e = from; e < to; ++e) ++binCounts[part][bytes.bin(e)];
    });
    BucketPlan plan = planBuckets(binCounts, n, parts);
    runInParts(parts, [&](size_t part) {
        binCounts[part] = {};
        const auto [from, to] = chunk(n, part, parts);
        std::vector<uint32_t>& next = plan.at[part];
        for (uint32_t e = from; e < to; ++e) {
            new (&sortable[next[plan.bucketOfBin[bytes.bin(e)]]++]) Sortable(bytes.sortable(e));
        }
    });
    return std::move(plan.bucketFrom);
}

// Finds the keys of the sorted entries past the `empty` empty ones, into own's entry order and
// key bounds. Each bucket writes its keys' first places where its own entries stand in the
// order, as it has at most as many keys as entries; they are then moved together.
KeyParts findKeys(const EntryBytes& bytes, const Sortable* sortable,
                  const std::vector<uint32_t>& bucketFrom, uint32_t empty, OwnTrieTables& own) {
    const size_t parts = bucketFrom.size() - 1;
    const uint32_t m = static_cast<uint32_t>(bytes.entries.size()) - empty;
    own.entryOrder.resize(m);
    own.keyFirst.resize(size_t{m} + 1);
    std::vector<uint32_t> bucketKeys(parts);
    KeyParts split{std::vector<uint32_t>(parts + 1), std::vector<size_t>(parts + 1)};
    runInParts(parts, [&](size_t bucket) {
        const uint32_t from = std::max(bucketFrom[bucket], empty), to = bucketFrom[bucket + 1];
        uint32_t keys = 0;
        size_t keyBytes = 0;
        for (uint32_t i = from; i < to; ++i) {
            if (i == from || !bytes.same(sortable[i - 1], sortable[i])) {
                own.keyFirst[from - empty + keys++] = i - empty;
                keyBytes += sortable[i].length;
            }
            own.entryOrder[i - empty] = sortable[i].entry;
        }
        bucketKeys[bucket] = keys;
        split.firstByte[bucket + 1] = keyBytes;
    });
    for (size_t bucket = 0; bucket < parts; ++bucket) {
        const uint32_t at = split.firstKey[bucket];
        const uint32_t from = std::max(bucketFrom[bucket], empty) - empty;
        if (from != at) {
            std::memmove(&own.keyFirst[at], &own.keyFirst[from], size_t{bucketKeys[bucket]} * 4);
        }
        split.firstKey[bucket + 1] = at + bucketKeys[bucket];
        split.firstByte[bucket + 1] += split.firstByte[bucket];
    }
    const uint32_t keyCount = split.firstKey[parts];
    own.keyFirst[keyCount] = m;
    own.keyFirst.resize(size_t{keyCount} + 1);
    return split;
}

// Maps each entry to its key: the empty ones, which sort first, to none.
void mapEntriesToKeys(const Sortable* sortable, uint32_t n, uint32_t empty, const KeyParts& split,
                      OwnTrieTables& own) {
    const size_t parts = split.firstKey.size() - 1;
    own.keyOfEntry.resize(n);
    for (uint32_t i = 0; i < empty; ++i) own.keyOfEntry[sortable[i].entry] = -1;
    runInParts(parts, [&](size_t part) {
        for (uint32_t k = split.firstKey[part]; k < split.firstKey[part + 1]; ++k) {
            for (uint32_t i = own.keyFirst[k]; i < own.keyFirst[k + 1]; ++i) {
                own.keyOfEntry[own.entryOrder[i]] = static_cast<int32_t>(k);
            }
        }
    });
}

}  // namespace

KeyParts orderKeys(std::string_view text, std::span<const EntrySpan> entries, size_t parts,
                   LargeVector<char>& scratch, TrieTables& t, OwnTrieTables& own) {
    const EntryBytes bytes{text, entries};
    t.identity = bytes.areKeys();
    const auto n = static_cast<uint32_t>(entries.size());
    t.keyCount = n;
    own.entryOrder.clear();
    own.keyFirst.clear();
    own.keyOfEntry.clear();
    if (t.identity) return {};

    static_assert(alignof(Sortable) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    scratch.resize(size_t{n} * sizeof(Sortable));
    auto* const sortable = reinterpret_cast<Sortable*>(scratch.data());
    const std::vector<uint32_t> bucketFrom = dealIntoBuckets(bytes, parts, sortable);
    runInParts(parts, [&](size_t bucket) {
        std::sort(sortable + bucketFrom[bucket], sortable + bucketFrom[bucket + 1],
                  [&](const Sortable& a, const Sortable& b) { return bytes.less(a, b); });
    });
    // Empty entries never match: they sort first, and are left out.
    uint32_t empty = 0;
    while (empty < n && sortable[empty].length == 0) ++empty;
    KeyParts split = findKeys(bytes, sortable, bucketFrom, empty, own);
    t.keyCount = split.firstKey[parts];
    mapEntriesToKeys(sortable, n, empty, split, own);
    return split;
}

}  // namespace lumrask::trie_internal
