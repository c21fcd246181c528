// The lexicon image: an index written out and used in place matches as the index it was made
// from, a damaged or foreign image is refused for the inflate-and-build way, and the image the
// build embeds is the system lexicon's.

#include "lexicon/lexicon_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "extract/matcher.h"
#include "lexicon/system_lexicon.h"
#include "support/lexicon_resource.h"
#include "text/text_decoding.h"

namespace lumrask {
namespace {

using testing_support::compressedLexicon;

// Characters of a small alphabet, so that entries share prefixes and articles hit them often:
// ASCII, double-byte GBK, and a lone lead byte now and then (the last piece).
std::string randomText(std::mt19937& random, size_t characters, bool loneLeads = true) {
    static const char* const kPieces[] = {
        "a", "b", "\xB0\xA1", "\xB0\xA2", "\xC4\xE3", "\xC4\xE3", "\xB0\xA1", " ", "\xB0"};
    std::string s;
    for (size_t i = 0; i < characters; ++i)
        s += kPieces[random() % (std::size(kPieces) - (loneLeads ? 0 : 1))];
    return s;
}

struct Matched {
    std::vector<std::pair<std::string, int32_t>> counts, counted;  // keeping hits, and not
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> hits;
    std::vector<uint32_t> keys;
    bool operator==(const Matched&) const = default;
};

Matched matchWith(const LexiconList& list, const std::string& article) {
    ResultTable table;
    LexiconHits hits;
    MatchKeyWords(list, article, table, hits);
    Matched m;
    for (int32_t i = 0; i < table.used; ++i)
        m.counts.emplace_back(table.hits[i].KeyWord, table.hits[i].Count);
    for (const EntryTrie::Hit& h : hits.hits) m.hits.emplace_back(h.start, h.length, h.found);
    m.keys = hits.keys;
    table.reset();
    MatchKeyWords(list, article, table);
    for (int32_t i = 0; i < table.used; ++i)
        m.counted.emplace_back(table.hits[i].KeyWord, table.hits[i].Count);
    return m;
}

// An owned list and its image made from one compressed text.
struct Imaged {
    std::vector<unsigned char> resource;
    LexiconList built;
    std::vector<unsigned char> image;

    explicit Imaged(const std::string& text) : resource(compressedLexicon(text)) {
        buildLexiconFromResource(built, resource);
        image = writeLexiconImage(built, resource);
    }
};

bool viewed(const LexiconList& list, std::span<const unsigned char> image) {
    const auto* text = reinterpret_cast<const unsigned char*>(list.text().data());
    return text >= image.data() && text < image.data() + image.size();
}

// Sorted distinct lexicons take the identity path, the others the key tables: both round trip,
// with lone lead bytes in the entries and without.
TEST(LexiconImage, MatchesAsTheIndexItWasMadeFrom) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> entries;
        for (int i = 0, n = 1 + static_cast<int>(random() % 60); i < n; ++i)
            entries.push_back(randomText(random, 1 + random() % 5, round % 3 != 0));
        if (round % 2 == 0) {
            std::sort(entries.begin(), entries.end());
            entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        } else if (round % 4 == 1) {
            entries.push_back("");  // an empty line: no key
        }
        std::string text;
        for (const std::string& e : entries) text += e + "\r\n";
        const Imaged lexicon(text);

        LexiconList view;
        ASSERT_TRUE(viewLexiconImage(view, lexicon.image, lexicon.resource)) << round;
        ASSERT_TRUE(viewed(view, lexicon.image));
        ASSERT_EQ(view.count(), lexicon.built.count());
        for (int32_t i = 0; i < view.count(); ++i) ASSERT_EQ(view.entry(i), lexicon.built.entry(i));
        for (int article = 0; article < 5; ++article) {
            const std::string a = randomText(random, random() % 300);
            ASSERT_EQ(matchWith(view, a), matchWith(lexicon.built, a)) << round << " " << article;
        }
    }
}

TEST(LexiconImage, ListsWithKeysTooLongToWalkAreRefused) {
    LexiconList list;
    list.assign({std::string(EntryTrie::kLongestWalk + 1, 'a')});
    try {
        writeLexiconImage(list, compressedLexicon("x"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Entries longer than 64 characters cannot be kept in a lexicon image");
    }
}

void put32(std::vector<unsigned char>& bytes, size_t at, uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// Each damage leaves the list to the inflate-and-build way, which gives the same list.
TEST(LexiconImage, DamagedOrForeignImagesFallBackToBuilding) {
    const Imaged lexicon("ab\r\nabc\r\n\xB0\xA1\r\nzz\r\n");
    const size_t size = lexicon.image.size();
    struct Damage {
        const char* name;
        std::function<void(std::vector<unsigned char>& image, std::vector<unsigned char>& resource)>
            apply;
    };
    const Damage damages[] = {
        {"magic", [](auto& image, auto&) { image[0] ^= 1; }},
        {"version of the layout before", [](auto& image, auto&) { put32(image, 8, 4); }},
        {"version to come", [](auto& image, auto&) { put32(image, 8, 6); }},
        {"section count", [](auto& image, auto&) { put32(image, 12, 8); }},
        {"truncated", [](auto& image, auto&) { image.resize(image.size() - 64); }},
        {"header only", [](auto& image, auto&) { image.resize(100); }},
        {"empty", [](auto& image, auto&) { image.clear(); }},
        {"another resource, one byte longer", [](auto&, auto& resource) { resource.push_back(0); }},
        {"another resource, its size field", [](auto&, auto& resource) { resource[0] ^= 1; }},
        {"another resource, its checksum",
         [](auto&, auto& resource) { resource[resource.size() - 1] ^= 1; }},
        {"section past the end", [size](auto& image, auto&) { put32(image, 72, size); }},
        {"section not aligned", [](auto& image, auto&) { put32(image, 64 + 16, 65); }},
        {"bigram table of another size", [](auto& image, auto&) { image[44] += 1; }},
        {"key count", [](auto& image, auto&) { image[56] += 1; }},
    };
    for (const Damage& d : damages) {
        std::vector<unsigned char> image = lexicon.image;
        std::vector<unsigned char> resource = lexicon.resource;
        d.apply(image, resource);
        LexiconList list;
        list.assign({"kept"});
        EXPECT_FALSE(viewLexiconImage(list, image, resource)) << d.name;
        ASSERT_EQ(list.count(), 1) << d.name << ": the list was changed";

        if (resource == lexicon.resource) {
            loadSystemLexicon(list, resource, image);
            EXPECT_FALSE(viewed(list, image)) << d.name;
            ASSERT_EQ(list.count(), 4) << d.name;
            EXPECT_EQ(list.entry(2), "\xB0\xA1") << d.name;
            EXPECT_EQ(matchWith(list, "abc\xB0\xA1zz"), matchWith(lexicon.built, "abc\xB0\xA1zz"));
        }
    }
    // Undamaged, the same image is taken.
    LexiconList list;
    loadSystemLexicon(list, lexicon.resource, lexicon.image);
    EXPECT_TRUE(viewed(list, lexicon.image));
}

TEST(LexiconImage, OneLexiconAlwaysGivesTheSameImage) {
    const std::string text = "b\r\na\r\n\xB0\xA1\xB0\r\na\r\n";
    EXPECT_EQ(Imaged(text).image, Imaged(text).image);
}

// The build made the embedded image from the embedded resource, all of it (the start-up
// check compares only what it can without reading the resource).
TEST(SystemLexiconImage, WasMadeFromTheEmbeddedResource) {
    ResourceStamp stamp;
    ASSERT_TRUE(readImageStamp(systemLexiconImage(), stamp));
    const ResourceStamp resource = stampOf(systemLexiconResource());
    EXPECT_EQ(stamp.size, resource.size);
    EXPECT_EQ(stamp.crc32, resource.crc32);
    EXPECT_EQ(stamp.sizeField, resource.sizeField);
    EXPECT_EQ(stamp.trailer, resource.trailer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(systemLexiconImage().data()) % 4096, 0u);
}

TEST(SystemLexiconImage, MatchesTheSampleArticleAsTheBuiltLexicon) {
    LexiconList viewList, builtList;
    loadSystemLexicon(viewList);
    ASSERT_TRUE(viewed(viewList, systemLexiconImage()));
    buildLexiconFromResource(builtList, systemLexiconResource());
    ASSERT_EQ(viewList.count(), builtList.count());
    for (int32_t i = 0; i < viewList.count(); ++i) ASSERT_EQ(viewList.entry(i), builtList.entry(i));

    std::ifstream in(LUMRASK_SAMPLE_ARTICLE, std::ios::binary);
    const std::string article =
        articleFileToGbk(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_FALSE(article.empty());
    const Matched viewed = matchWith(viewList, article);
    EXPECT_GT(viewed.counts.size(), 100u);
    EXPECT_EQ(viewed, matchWith(builtList, article));
}

}  // namespace
}  // namespace lumrask
