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

void EntryTrie::orderKeys(std::string_view text, std::span<const EntrySpan> entries) {
    auto bytesOf = [&](uint32_t e) {
        return std::string_view(text.data() + entries[e].offset, entries[e].length);
    };
    identity_ = true;
    for (uint32_t e = 0; e < entries.size() && identity_; ++e) {
        identity_ = entries[e].length > 0 && (e == 0 || bytesOf(e - 1) < bytesOf(e));
    }
    keyCount_ = static_cast<uint32_t>(entries.size());
    entryOrder_.clear();
    keyFirst_.clear();
    keyOfEntry_.clear();
    if (identity_) return;

    entryOrder_.reserve(entries.size());
    for (uint32_t e = 0; e < entries.size(); ++e) {
        if (entries[e].length > 0) entryOrder_.push_back(e);  // an empty entry never matches
    }
    std::stable_sort(entryOrder_.begin(), entryOrder_.end(),
                     [&](uint32_t a, uint32_t b) { return bytesOf(a) < bytesOf(b); });
    for (uint32_t i = 0; i < entryOrder_.size(); ++i) {
        if (i == 0 || bytesOf(entryOrder_[i]) != bytesOf(entryOrder_[i - 1]))
            keyFirst_.push_back(i);
    }
    keyCount_ = static_cast<uint32_t>(keyFirst_.size());
    keyFirst_.push_back(static_cast<uint32_t>(entryOrder_.size()));
    keyOfEntry_.assign(entries.size(), -1);
    for (uint32_t k = 0; k < keyCount_; ++k) {
        for (uint32_t i = keyFirst_[k]; i < keyFirst_[k + 1]; ++i) {
            keyOfEntry_[entryOrder_[i]] = static_cast<int32_t>(k);
        }
    }
}

void EntryTrie::build(std::string_view text, std::span<const EntrySpan> entries) {
    orderKeys(text, entries);
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    auto entryOfKey = [&](uint32_t k) -> const EntrySpan& {
        return entries[identity_ ? k : entryOrder_[keyFirst_[k]]];
    };

    // Depth first over the sorted keys: each node covers the range of keys that begin with its
    // path, and makes all its children at once, so that siblings stand side by side, sorted by
    // character. The stack holds the nodes whose children are still to be made.
    struct Pending {
        uint32_t node, lo, hi, depth;
    };
    std::vector<Pending> stack;
    nodes_.clear();
    nodes_.reserve(keyCount_ + keyCount_ / 2 + 1);
    nodes_.push_back({kNone, -1, 0, 0});
    stack.push_back({0, 0, keyCount_, 0});
    std::vector<Pending> children;
    while (!stack.empty()) {
        auto [node, lo, hi, depth] = stack.back();
        stack.pop_back();
        if (lo < hi && entryOfKey(lo).length == depth)
            nodes_[node].key = static_cast<int32_t>(lo++);
        const auto first = static_cast<uint32_t>(nodes_.size());
        bool half = false;
        children.clear();
        for (uint32_t i = lo; i < hi;) {
            const EntrySpan& e = entryOfKey(i);
            size_t length;
            const uint32_t code = codeAt(base + e.offset, depth, e.length, length);
            uint32_t j = i + 1;
            for (size_t ignored; j < hi; ++j) {
                const EntrySpan& next = entryOfKey(j);
                if (codeAt(base + next.offset, depth, next.length, ignored) != code) break;
            }
            if (length == 1 && isLeadByte(static_cast<unsigned char>(code >> 8))) half = true;
            const auto id = static_cast<uint32_t>(nodes_.size());
            nodes_.push_back({kNone, -1, static_cast<uint16_t>(code), 0});
            children.push_back({id, i, j, depth + static_cast<uint32_t>(length)});
            i = j;
        }
        nodes_[node].firstChild = first;
        // At most about 32,000 different characters can follow one node, so the count fits.
        nodes_[node].info = static_cast<uint16_t>(children.size() | (half ? kHalfFlag : 0));
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }

    rootChild_.assign(0x10000, kNone);
    const Node& root = nodes_[0];
    for (uint32_t c = root.firstChild; c < root.firstChild + (root.info & ~kHalfFlag); ++c) {
        rootChild_[nodes_[c].label] = c;
    }
}

inline uint32_t EntryTrie::child(uint32_t node, uint32_t code) const {
    if (node == 0) return rootChild_[code];
    const Node& parent = nodes_[node];
    const uint32_t first = parent.firstChild;
    const uint32_t n = parent.info & ~kHalfFlag;
    const Node* children = nodes_.data() + first;
    if (n <= 8) {
        for (uint32_t i = 0; i < n; ++i) {
            if (children[i].label >= code) return children[i].label == code ? first + i : kNone;
        }
        return kNone;
    }
    const Node* at = std::lower_bound(children, children + n, code,
                                      [](const Node& c, uint32_t v) { return c.label < v; });
    return at != children + n && at->label == code ? first + static_cast<uint32_t>(at - children)
                                                   : kNone;
}

void EntryTrie::count(std::string_view article, std::span<uint32_t> counts,
                      std::vector<uint32_t>& touched) const {
    const auto* s = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    auto hit = [&](int32_t k) {
        if (counts[static_cast<uint32_t>(k)]++ == 0) touched.push_back(static_cast<uint32_t>(k));
    };

    for (size_t start = 0; start < size;) {
        size_t firstLength;
        codeAt(s, start, size, firstLength);
        uint32_t node = 0;
        for (size_t pos = start; pos < size;) {
            size_t length;
            const uint32_t code = codeAt(s, pos, size, length);
            // An entry ending in a lone lead byte matches the first byte of this character. A
            // trail byte of zero makes the code itself that of the lone byte: found below.
            if (length == 2 && (nodes_[node].info & kHalfFlag) && (code & 0xFF) != 0) {
                const uint32_t halfChild = child(node, code & 0xFF00);
                if (halfChild != kNone) hit(nodes_[halfChild].key);
            }
            const uint32_t next = child(node, code);
            if (next == kNone) break;
            if (nodes_[next].key >= 0) hit(nodes_[next].key);
            node = next;
            pos += length;
        }
        start += firstLength;
    }
}

}  // namespace lumrask
