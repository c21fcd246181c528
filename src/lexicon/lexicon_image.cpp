/*
 * Packs a loaded lexicon (its text, its entries and the tables of its trie) into one flat block of
 * bytes, and opens such a block again in place. The block is a fixed room for the header, then one
 * aligned section per table, which the header finds by offset and size. Writing adds the sections
 * first and the header last. Viewing goes the other way: header, resource stamp, section bounds,
 * table shapes, and only then is the list pointed at the tables. The trie copies none of them, so
 * the image must outlive it.
 */
#include "lexicon/lexicon_image.h"

#include <libdeflate.h>

#include <bit>
#include <cstddef>
#include <cstring>

#include "base/error.h"

namespace lumrask {

static_assert(std::endian::native == std::endian::little, "the image is little-endian");

namespace {

constexpr char kMagic[8] = {'L', 'M', 'R', 'S', 'K', 'I', 'D', 'X'};
// To be raised whenever the layout of Header, Node or BigramBucket changes, or the way the trie
// hashes: readHeader() tells old images apart only by this, the magic, the section count and the
// size.
constexpr uint32_t kVersion = 5;
constexpr size_t kAlign = 64;

// Each value is an index into Header::section. kSections is their count, stored in the header too,
// so that adding a section makes earlier images fail readHeader().
enum Section : uint32_t {
    kText,
    kEntries,
    kNodes,
    kRoot,
    kBigrams,
    kBigramFilter,
    kEntryOrder,
    kKeyFirst,
    kKeyOfEntry,
    kSections
};

struct SectionField {
    uint64_t offset;
    uint64_t bytes;
};

// Takes 216 bytes of the 256 kept for it; the rest stays zero. As the first section starts at
// kHeaderSize, fields can be added at the end without moving the sections.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t sections;
    uint64_t imageSize;
    uint64_t resourceSize;
    uint32_t resourceCrc32;
    uint32_t resourceSizeField;
    uint32_t resourceTrailer;
    uint32_t bigramShift;
    uint32_t filterShift;
    uint32_t longestKey;
    uint32_t keyCount;
    uint32_t identity;
    SectionField section[kSections];
    uint32_t halfBelowRoot;
    uint32_t rootKeys;
};
constexpr size_t kHeaderSize = 256;
static_assert(sizeof(Header) <= kHeaderSize && std::is_trivially_copyable_v<Header>);

using Node = EntryTrie::Node;
// Sections are viewed as arrays of these types, so their sizes are part of the format. A Node has
// 14 bytes of fields and 2 of padding; a BigramBucket has no padding and can be copied whole.
static_assert(sizeof(Node) == 16 && sizeof(EntryTrie::BigramBucket) == 64 &&
              sizeof(EntrySpan) == 8);

// Rounds up to a multiple of kAlign, which must be a power of two for the mask to work: 0 stays 0,
// 64 stays 64, 65 becomes 128.
size_t aligned(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

class ImageWriter {
  public:
    ImageWriter() : bytes_(kHeaderSize, 0) {}

    // Appends a table of plain integers, as they stand in memory.
    template <typename T>
    SectionField add(std::span<const T> table) {
        const size_t at = begin(table.size_bytes());
        if (!table.empty()) std::memcpy(bytes_.data() + at, table.data(), table.size_bytes());
        return {at, table.size_bytes()};
    }
    // Appends the nodes field by field: the bytes of their padding are never written, so that
    // one lexicon always gives the same image.
    SectionField add(std::span<const Node> nodes) {
        const size_t at = begin(nodes.size_bytes());
        unsigned char* out = bytes_.data() + at;
        for (const Node& n : nodes) {
            std::memcpy(out + offsetof(Node, firstChild), &n.firstChild, sizeof n.firstChild);
            std::memcpy(out + offsetof(Node, key), &n.key, sizeof n.key);
            std::memcpy(out + offsetof(Node, info), &n.info, sizeof n.info);
            std::memcpy(out + offsetof(Node, label), &n.label, sizeof n.label);
            out += sizeof(Node);
        }
        return {at, nodes.size_bytes()};
    }
    // Call last: the image's size is known only once all sections are in, and the bytes are moved
    // out of the writer.
    std::vector<unsigned char> finish(Header header) {
        header.imageSize = bytes_.size();
        std::memcpy(bytes_.data(), &header, sizeof header);
        return std::move(bytes_);
    }

  private:
    // Makes zeroed room for a section and returns its offset. The vector may move as it grows, so
    // callers take data() only afterwards. An empty table takes no room: its offset is that of the
    // next section, or the image's end.
    size_t begin(size_t bytes) {
        const size_t at = aligned(bytes_.size());
        bytes_.resize(at + aligned(bytes), 0);
        return at;
    }
    std::vector<unsigned char> bytes_;
};

// Bounds are tested by subtraction, after the offset is known to be within the image, because
// offset + bytes could wrap around. An empty table at the very end passes, as begin() can give
// one.
template <typename T>
bool tableAt(std::span<const unsigned char> image, const SectionField& field,
             std::span<const T>& out) {
    if (field.offset % kAlign != 0 || field.bytes % sizeof(T) != 0 || field.offset > image.size() ||
        field.bytes > image.size() - field.offset) {
        return false;
    }
    out = {reinterpret_cast<const T*>(image.data() + field.offset), field.bytes / sizeof(T)};
    return true;
}

bool readHeader(std::span<const unsigned char> image, Header& header) {
    if (image.size() < kHeaderSize) return false;
    std::memcpy(&header, image.data(), sizeof header);
    return std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kVersion &&
           header.sections == kSections && header.imageSize == image.size();
}

// Gives 0 when the four bytes are not all there, so a short resource needs no test before the
// call.
uint32_t field32(std::span<const unsigned char> bytes, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

// Reads the whole resource for the CRC. Under 8 bytes the first and last fields would overlap, and
// the trailer is left 0.
ResourceStamp stampOf(std::span<const unsigned char> resource) {
    ResourceStamp stamp;
    stamp.size = resource.size();
    stamp.crc32 = libdeflate_crc32(0, resource.data(), resource.size());
    stamp.sizeField = field32(resource, 0);
    stamp.trailer = resource.size() >= 8 ? field32(resource, resource.size() - 4) : 0;
    return stamp;
}

std::vector<unsigned char> writeLexiconImage(const LexiconList& list,
                                             std::span<const unsigned char> resource) {
    const EntryTrie& trie = list.trie();
    // Keys longer than kLongestWalk live in an automaton beside the tables, which no section
    // holds, so an index with such keys is refused before anything is written.
    if (trie.hasLongKeys()) throwLongKeysInImage();
    const EntryTrie::Tables& t = trie.tables();
    const ResourceStamp stamp = stampOf(resource);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.sections = kSections;
    header.resourceSize = stamp.size;
    header.resourceCrc32 = stamp.crc32;
    header.resourceSizeField = stamp.sizeField;
    header.resourceTrailer = stamp.trailer;
    header.bigramShift = t.bigramShift;
    header.filterShift = t.filterShift;
    header.longestKey = t.longestKey;
    header.keyCount = t.keyCount;
    header.identity = t.identity;
    header.halfBelowRoot = t.halfBelowRoot;
    header.rootKeys = t.rootKeys;

    ImageWriter w;
    header.section[kText] = w.add(list.text());
    header.section[kEntries] = w.add(list.entries());
    header.section[kNodes] = w.add(t.nodes);
    header.section[kRoot] = w.add(t.root);
    header.section[kBigrams] = w.add(t.bigrams);
    header.section[kBigramFilter] = w.add(t.bigramFilter);
    header.section[kEntryOrder] = w.add(t.entryOrder);
    header.section[kKeyFirst] = w.add(t.keyFirst);
    header.section[kKeyOfEntry] = w.add(t.keyOfEntry);
    return w.finish(header);
}

// Reads the header alone, no section; stamp is left as it was when the image is refused.
bool readImageStamp(std::span<const unsigned char> image, ResourceStamp& stamp) {
    Header header;
    if (!readHeader(image, header)) return false;
    stamp = {header.resourceSize, header.resourceCrc32, header.resourceSizeField,
             header.resourceTrailer};
    return true;
}

bool viewLexiconImage(LexiconList& list, std::span<const unsigned char> image,
                      std::span<const unsigned char> resource) {
    Header header;
    if (reinterpret_cast<uintptr_t>(image.data()) % alignof(uint64_t) != 0 ||
        !readHeader(image, header)) {
        return false;
    }
    // Looks at the resource's size and eight of its bytes, without a pass over it. The test for 8
    // bytes comes before size() - 4, which would wrap around for a tiny resource.
    if (header.resourceSize != resource.size() ||
        header.resourceSizeField != field32(resource, 0) || resource.size() < 8 ||
        header.resourceTrailer != field32(resource, resource.size() - 4)) {
        return false;
    }

    std::span<const char> text;
    std::span<const EntrySpan> entries;
    EntryTrie::Tables t;
    const auto* s = header.section;
    if (!tableAt(image, s[kText], text) || !tableAt(image, s[kEntries], entries) ||
        !tableAt(image, s[kNodes], t.nodes) || !tableAt(image, s[kRoot], t.root) ||
        !tableAt(image, s[kBigrams], t.bigrams) ||
        !tableAt(image, s[kBigramFilter], t.bigramFilter) ||
        !tableAt(image, s[kEntryOrder], t.entryOrder) ||
        !tableAt(image, s[kKeyFirst], t.keyFirst) ||
        !tableAt(image, s[kKeyOfEntry], t.keyOfEntry)) {
        return false;
    }
    t.bigramShift = header.bigramShift;
    t.filterShift = header.filterShift;
    t.longestKey = header.longestKey;
    t.keyCount = header.keyCount;
    t.identity = header.identity != 0;
    t.halfBelowRoot = header.halfBelowRoot != 0;
    t.rootKeys = header.rootKeys != 0;
    // The figures the walk indexes with must fit the tables they index.
    const bool shapes =
        !t.nodes.empty() && t.root.size() == 0x10000 && t.bigramShift >= 1 && t.bigramShift <= 28 &&
        t.bigrams.size() * EntryTrie::kBucket == uint64_t{1} << (32 - t.bigramShift) &&
        t.filterShift >= 1 && t.filterShift <= 26 &&
        t.bigramFilter.size() == (uint64_t{1} << (32 - t.filterShift)) / 64 &&
        t.longestKey <= EntryTrie::kLongestWalk && entries.size() < uint64_t{1} << 31 &&
        (t.identity
             ? t.keyCount == entries.size() && t.entryOrder.empty() && t.keyFirst.empty() &&
                   t.keyOfEntry.empty()
             : t.keyFirst.size() == uint64_t{t.keyCount} + 1 &&
                   t.keyOfEntry.size() == entries.size() && t.entryOrder.size() <= entries.size());
    // For example, a bigramShift of 28 leaves 4 hash bits: 16 slots, so 4 buckets. A filterShift
    // of 26 leaves 6: 64 bits, one word, the smallest filter. The root has a slot for each 16-bit
    // code. keyCount + 1 is taken in 64 bits so that it cannot wrap to 0, and entryOrder may be
    // shorter than the entries because empty ones have no key.
    if (!shapes) return false;
    // The list is touched only here, so every return of false above leaves it as it was.
    list.view(text, entries, std::make_shared<const EntryTrie>(t));
    return true;
}

}  // namespace lumrask
