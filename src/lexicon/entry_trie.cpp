#include "lexicon/entry_trie.h"

#include <algorithm>

namespace lumrask {

namespace {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The character at pos, as a code that sorts like its bytes: a double-byte character is
// lead << 8 | trail, a single byte b is b << 8. A lead byte with nothing after it (the end of
// an article, or of an entry) is a single byte too.
inline uint32_t codeAt(const unsigned char* s, size_t pos, size_t size, size_t& length) {
    const unsigned char b = s[pos];
    if (isLeadByte(b) && pos + 1 < size) {
        length = 2;
        return static_cast<uint32_t>(b) << 8 | s[pos + 1];
    }
    length = 1;
    return static_cast<uint32_t>(b) << 8;
}

}  // namespace

EntryTrie::EntryTrie() { build({}, {}); }

EntryTrie::EntryTrie(std::string_view text, std::span<const EntrySpan> entries) {
    build(text, entries);
}

void EntryTrie::build(std::string_view text, std::span<const EntrySpan> entries) {
    auto bytesOf = [&](uint32_t e) {
        return std::string_view(text.data() + entries[e].offset, entries[e].length);
    };

    // Keys in byte order. The system lexicon is stored sorted, so it needs only the check.
    entryOrder_.clear();
    entryOrder_.reserve(entries.size());
    bool sorted = true;
    for (uint32_t e = 0; e < entries.size(); ++e) {
        if (entries[e].length == 0) continue;  // an empty entry never matches anything
        if (sorted && !entryOrder_.empty() && bytesOf(e) < bytesOf(entryOrder_.back())) {
            sorted = false;
        }
        entryOrder_.push_back(e);
    }
    if (!sorted) {
        std::stable_sort(entryOrder_.begin(), entryOrder_.end(),
                         [&](uint32_t a, uint32_t b) { return bytesOf(a) < bytesOf(b); });
    }
    keyFirst_.clear();
    for (uint32_t i = 0; i < entryOrder_.size(); ++i) {
        if (i == 0 || bytesOf(entryOrder_[i]) != bytesOf(entryOrder_[i - 1]))
            keyFirst_.push_back(i);
    }
    keyFirst_.push_back(static_cast<uint32_t>(entryOrder_.size()));
    const uint32_t keys = keyCount();
    keyOfEntry_.assign(entries.size(), -1);
    for (uint32_t k = 0; k < keys; ++k) {
        for (uint32_t e : entriesOfKey(k)) keyOfEntry_[e] = static_cast<int32_t>(k);
    }
    auto keyBytes = [&](uint32_t k) {
        return reinterpret_cast<const unsigned char*>(text.data()) +
               entries[entryOrder_[keyFirst_[k]]].offset;
    };
    auto keyLength = [&](uint32_t k) { return entries[entryOrder_[keyFirst_[k]]].length; };

    // Breadth first: a node's children are made together, so they stand side by side, sorted by
    // character. Each node covers the range of keys that begin with its path.
    struct Pending {
        uint32_t lo, hi, depth;
    };
    std::vector<Pending> pending;
    const size_t estimate = keys * 2 + 1;
    pending.reserve(estimate);
    firstChild_.assign(1, 0);
    childInfo_.assign(1, 0);
    key_.assign(1, -1);
    label_.assign(1, 0);
    for (auto* v : {&firstChild_, &childInfo_}) v->reserve(estimate);
    key_.reserve(estimate);
    label_.reserve(estimate);
    pending.push_back({0, keys, 0});

    for (uint32_t node = 0; node < pending.size(); ++node) {
        auto [lo, hi, depth] = pending[node];
        if (lo < hi && keyLength(lo) == depth) key_[node] = static_cast<int32_t>(lo++);
        firstChild_[node] = static_cast<uint32_t>(pending.size());
        uint32_t children = 0;
        bool half = false;
        for (uint32_t i = lo; i < hi;) {
            size_t length;
            const uint32_t code = codeAt(keyBytes(i), depth, keyLength(i), length);
            uint32_t j = i + 1;
            size_t ignored;
            while (j < hi && codeAt(keyBytes(j), depth, keyLength(j), ignored) == code) ++j;
            if (length == 1 && isLeadByte(static_cast<unsigned char>(code >> 8))) half = true;
            pending.push_back({i, j, depth + static_cast<uint32_t>(length)});
            firstChild_.push_back(0);
            childInfo_.push_back(0);
            key_.push_back(-1);
            label_.push_back(static_cast<uint16_t>(code));
            ++children;
            i = j;
        }
        childInfo_[node] = children | (half ? kHalfFlag : 0);
    }

    rootChild_.assign(0x10000, kNone);
    const uint32_t rootChildren = childInfo_[0] & ~kHalfFlag;
    for (uint32_t c = firstChild_[0]; c < firstChild_[0] + rootChildren; ++c)
        rootChild_[label_[c]] = c;
}

inline uint32_t EntryTrie::child(uint32_t node, uint32_t code) const {
    if (node == 0) return rootChild_[code];
    const uint32_t first = firstChild_[node];
    const uint32_t n = childInfo_[node] & ~kHalfFlag;
    const uint16_t* labels = label_.data() + first;
    if (n <= 8) {
        for (uint32_t i = 0; i < n; ++i) {
            if (labels[i] >= code) return labels[i] == code ? first + i : kNone;
        }
        return kNone;
    }
    const uint16_t* at = std::lower_bound(labels, labels + n, static_cast<uint16_t>(code));
    return at != labels + n && *at == code ? first + static_cast<uint32_t>(at - labels) : kNone;
}

void EntryTrie::count(std::string_view article, std::span<uint32_t> counts,
                      std::vector<uint32_t>& touched) const {
    const auto* s = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    auto hit = [&](int32_t k) {
        if (counts[static_cast<uint32_t>(k)]++ == 0) touched.push_back(static_cast<uint32_t>(k));
    };

    for (size_t start = 0; start < size;) {
        size_t firstLength = 1;
        uint32_t node = 0;
        for (size_t pos = start; pos < size;) {
            size_t length;
            const uint32_t code = codeAt(s, pos, size, length);
            if (pos == start) firstLength = length;
            // An entry ending in a lone lead byte matches the first byte of this character. A
            // trail byte of zero makes the code itself that of the lone byte: found below.
            if (length == 2 && (childInfo_[node] & kHalfFlag) && (code & 0xFF) != 0) {
                const uint32_t halfChild = child(node, code & 0xFF00);
                if (halfChild != kNone) hit(key_[halfChild]);
            }
            const uint32_t next = child(node, code);
            if (next == kNone) break;
            if (key_[next] >= 0) hit(key_[next]);
            node = next;
            pos += length;
        }
        start += firstLength;
    }
}

}  // namespace lumrask
