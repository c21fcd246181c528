// Indexing a lexicon in parts, as machines of 2 to 16 cores split it, gives the index that one
// thread gives, table for table, and that index counts as the plain reference matcher does.

#include "index/entry_trie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/reference.h"
#include "support/split_as_if_cores.h"

namespace lumrask {
namespace {

// A lexicon as LexiconList holds one: the entries' bytes side by side, and where each stands.
struct Lexicon {
    std::string text;
    std::vector<EntrySpan> entries;
    std::vector<std::string> list;

    explicit Lexicon(std::vector<std::string> entries_) : list(std::move(entries_)) {
        for (const std::string& e : list) {
            entries.push_back(
                {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(e.size())});
            text += e;
        }
    }
};

void expectSameTables(const EntryTrie& split, const EntryTrie& one) {
    const EntryTrie::Tables &s = split.tables(), &o = one.tables();
    ASSERT_EQ(s.nodes.size(), o.nodes.size());
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        const EntryTrie::Node &a = s.nodes[i], &b = o.nodes[i];
        ASSERT_EQ(std::tie(a.firstChild, a.key, a.info, a.label),
                  std::tie(b.firstChild, b.key, b.info, b.label))
            << "node " << i;
    }
    auto same = [](auto x, auto y) { return std::equal(x.begin(), x.end(), y.begin(), y.end()); };
    EXPECT_TRUE(same(s.root, o.root));
    ASSERT_EQ(s.bigrams.size(), o.bigrams.size());
    for (size_t i = 0; i < s.bigrams.size(); ++i) {
        // Buckets have no padding: their bytes are their fields.
        ASSERT_EQ(std::memcmp(&s.bigrams[i], &o.bigrams[i], sizeof s.bigrams[i]), 0)
            << "bucket " << i;
    }
    EXPECT_TRUE(same(s.bigramFilter, o.bigramFilter));
    EXPECT_TRUE(same(s.entryOrder, o.entryOrder));
    EXPECT_TRUE(same(s.keyFirst, o.keyFirst));
    EXPECT_TRUE(same(s.keyOfEntry, o.keyOfEntry));
    EXPECT_EQ(std::tie(s.bigramShift, s.filterShift, s.longestKey, s.keyCount, s.identity,
                       s.halfBelowRoot, s.rootKeys),
              std::tie(o.bigramShift, o.filterShift, o.longestKey, o.keyCount, o.identity,
                       o.halfBelowRoot, o.rootKeys));
    EXPECT_EQ(split.hasLongKeys(), one.hasLongKeys());
}

// Counts by entry text, as the reference gives them.
std::vector<std::pair<std::string, int>> countsOf(const EntryTrie& trie, const Lexicon& lexicon,
                                                  const std::string& article) {
    std::vector<uint32_t> counts(trie.keyCount()), touched;
    trie.count(article, counts, touched);
    std::vector<std::pair<std::string, int>> found;
    for (uint32_t e = 0; e < lexicon.list.size(); ++e) {
        const int32_t k = trie.keyOfEntry(e);
        if (k >= 0 && counts[k] > 0) found.emplace_back(lexicon.list[e], counts[k]);
    }
    return found;
}

struct Shape {
    const char* name;
    // Makes the entries from a source of random characters.
    std::function<std::vector<std::string>(const std::function<std::string(size_t)>&)> entries;
};

std::vector<std::string> times(size_t n, const std::function<std::string()>& make) {
    std::vector<std::string> out(n);
    for (std::string& s : out) s = make();
    return out;
}

class IndexInParts : public testing::TestWithParam<Shape> {};

TEST_P(IndexInParts, IsTheIndexOfOneThread) {
    std::mt19937 random(31);
    // Few characters, so that keys share prefixes; lone lead bytes among them.
    const std::vector<std::string> characters = {"a",        "b",        "\xB0\xA1", "\xB0\xA2",
                                                 "\xC4\xE3", "\xB1\xA1", "\xB0",     "\xFE"};
    auto randomText = [&](size_t most) {
        std::string s;
        for (size_t n = 1 + random() % most; n > 0; --n)
            s += characters[random() % characters.size()];
        return s;
    };
    const Lexicon lexicon(GetParam().entries(randomText));
    const EntryTrie one(lexicon.text, lexicon.entries, std::numeric_limits<size_t>::max());
    std::string article;
    for (int i = 0; i < 300; ++i) article += randomText(8);
    for (const size_t cores : {2, 3, 8, 16}) {
        SCOPED_TRACE(testing::Message() << cores << " cores");
        const SplitAsIfCores splitting(cores);
        const EntryTrie split(lexicon.text, lexicon.entries, 0);
        expectSameTables(split, one);
        EXPECT_EQ(countsOf(split, lexicon, article), reference::match(lexicon.list, article));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, IndexInParts,
    testing::Values(Shape{"Empty", [](auto) { return std::vector<std::string>{}; }},
                    Shape{"OneEntry", [](auto text) { return std::vector{text(3)}; }},
                    Shape{"TwoEntries",
                          [](auto) {
                              return std::vector<std::string>{"b", "a"};
                          }},
                    // Duplicates and empty entries among thousands, unsorted.
                    Shape{"Unsorted",
                          [](auto text) {
                              auto entries = times(3000, [&] { return text(5); });
                              entries.insert(entries.begin() + 1000, 3, "");
                              return entries;
                          }},
                    Shape{"SortedAndDistinct",
                          [](auto text) {
                              auto entries = times(3000, [&] { return text(6); });
                              std::sort(entries.begin(), entries.end());
                              entries.erase(std::unique(entries.begin(), entries.end()),
                                            entries.end());
                              return entries;
                          }},
                    Shape{"OnlyEmptyEntries", [](auto) { return std::vector<std::string>(5, ""); }},
                    // Hundreds of first characters, so that each part of the sort and of the
                    // trie starts somewhere else.
                    Shape{"ManyFirstCharacters",
                          [](auto text) {
                              std::mt19937 random(7);
                              return times(5000, [&] {
                                  std::string s(2, '\0');
                                  s[0] = static_cast<char>(0xB0 + random() % 40);
                                  s[1] = static_cast<char>(0xA1 + random() % 20);
                                  return s + text(3);
                              });
                          }},
                    // Every key begins with one character: there is no place to split the trie at.
                    Shape{"OneFirstCharacter",
                          [](auto text) {
                              return times(2000, [&] { return "\xB0\xA1" + text(4); });
                          }},
                    // Nearly all begin with one: the trie splits far from the middle.
                    Shape{"MostlyOneFirstCharacter",
                          [](auto text) {
                              auto entries = times(2000, [&] { return "a" + text(4); });
                              entries[700] = "b";
                              entries[1500] = "\xFE\xA1";
                              return entries;
                          }},
                    // Keys too long to walk go to the automaton; the walk numbers the rest.
                    Shape{"WithLongKeys",
                          [](auto text) {
                              auto entries = times(2000, [&] { return text(5); });
                              for (size_t i = 0; i < entries.size(); i += 100)
                                  entries[i] = std::string(70, 'a') + text(3);
                              return entries;
                          }}),
    [](const auto& info) { return info.param.name; });

// Counts of 16 bits go back to 1 past 65,535 and list the key as overflowing, so that the count
// is the slot plus 65,535 per listing: exactly at the limit, one past it, and many times past.
TEST(EntryTrieNarrowCounts, OverflowIsListedOncePerWrap) {
    const Lexicon lexicon({"a", "aa", "b"});
    const EntryTrie trie(lexicon.text, lexicon.entries);
    for (const size_t length : {size_t{65'535}, size_t{65'536}, size_t{200'000}}) {
        const std::string article = std::string(length, 'a') + "b";
        std::vector<uint16_t> narrow(trie.keyCount(), 0);
        std::vector<uint32_t> touched, overflow;
        trie.countPiece(article, 0, article.size(), narrow, touched, overflow, 1000);
        std::vector<uint32_t> wide(trie.keyCount(), 0), wideTouched;
        trie.countPiece(article, 0, article.size(), wide, wideTouched);
        EXPECT_EQ(touched, wideTouched) << length;
        for (uint32_t k = 0; k < trie.keyCount(); ++k) {
            const auto listed =
                static_cast<uint32_t>(std::count(overflow.begin(), overflow.end(), k));
            EXPECT_NE(narrow[k] == 0, std::count(touched.begin(), touched.end(), k) == 1) << length;
            EXPECT_EQ(narrow[k] + 65'535u * listed, wide[k]) << length << ", key " << k;
        }
    }
}

// A listed piece stops once its list is `most` keys long, at a character start, so that counting
// on from there counts what it left: after its first window, after several, and never.
TEST(EntryTrieListedPiece, StopsAtACharacterStartOnceLongEnough) {
    const Lexicon lexicon({"a", "\xB0\xA1",
                           "\xB0\xA1"
                           "a",
                           "a\xB0\xA2", "\xA1\xB0"});
    const EntryTrie trie(lexicon.text, lexicon.entries);
    std::string article;
    for (int i = 0; i < 3000; ++i)
        article += i % 3 ? "\xB0\xA1"
                           "a"
                         : "a\xB0\xA2\xB0\xA1";
    const size_t begin = 4, end = article.size() - 3;  // both character starts
    std::vector<uint32_t> piece(trie.keyCount(), 0), pieceTouched;
    trie.countPiece(article, begin, end, piece, pieceTouched);
    constexpr size_t kNever = std::numeric_limits<size_t>::max();
    struct Case {
        size_t most, window;
        bool stops;
    };
    for (const Case& c : {Case{0, 7, true}, Case{500, 7, true}, Case{500, 1000, true},
                          Case{kNever, 7, false}, Case{kNever, 1 << 20, false}}) {
        std::vector<uint32_t> keys;
        const size_t stopped = trie.listPiece(article, begin, end, keys, c.most, c.window);
        EXPECT_EQ(stopped < end, c.stops) << "stopped at " << stopped;
        ASSERT_GT(stopped, begin);
        ASSERT_LE(stopped, end);
        if (c.stops) {
            EXPECT_GE(keys.size(), c.most);
        }
        std::vector<uint32_t> counts(trie.keyCount(), 0), touched;
        for (uint32_t k : keys) ++counts[k];
        trie.countPiece(article, stopped, end, counts, touched, c.window);
        EXPECT_EQ(counts, piece) << "most " << c.most << ", window " << c.window;
    }
}

}  // namespace
}  // namespace lumrask
