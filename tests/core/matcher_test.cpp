// Counting lexicon entries in articles, checked by hand-worked cases and against the plain
// reference matcher.

#include "extract/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lexicon/system_lexicon.h"
#include "support/reference.h"
#include "support/split_as_if_cores.h"

namespace lumrask {
namespace {

using Hits = std::vector<std::pair<std::string, int>>;

LexiconList listOf(const std::vector<std::string>& entries) {
    LexiconList list;
    list.assign(entries);
    return list;
}

Hits hitsOf(const ResultTable& table) {
    Hits hits;
    for (int32_t i = 0; i < table.used; ++i)
        hits.emplace_back(table.hits[i].KeyWord, table.hits[i].Count);
    return hits;
}

// How an article is split for matching: the thresholds for pieces on all cores and for two
// halves.
struct Split {
    size_t parallelFrom;
    size_t besideFrom;
};

std::ostream& operator<<(std::ostream& out, const Split& s) {
    return out << "pieces from " << s.parallelFrom << ", halves from " << s.besideFrom;
}

Hits match(const std::vector<std::string>& entries, const std::string& article) {
    ResultTable table;
    MatchKeyWords(listOf(entries), article, table);
    EXPECT_EQ(hitsOf(table), reference::match(entries, article)) << "the reference disagrees";
    return hitsOf(table);
}

// Up to maxLength bytes drawn from the alphabet.
std::string randomTextOf(std::mt19937& random, const std::string& alphabet, size_t maxLength) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    return s;
}

// GBK bytes of the characters used below.
const std::string kZhui = "\xD7\xB7";                    // 追
const std::string kFenFen = "\xB7\xD7\xB7\xD7";          // 纷纷
const std::string kZiJiBu = "\xD7\xD4\xBC\xBA\xB2\xBB";  // 自己不
const std::string kYueHan = "\xD4\xBC\xBA\xB2";          // 约翰
const std::string kZiJi = "\xD7\xD4\xBC\xBA";            // 自己

struct MatchCase {
    const char* name;
    std::vector<std::string> entries;
    std::string article;
    Hits hits;
};

class MatchKeyWordsCases : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchKeyWordsCases, CountsEveryOccurrenceAtACharacterStart) {
    EXPECT_EQ(match(GetParam().entries, GetParam().article), GetParam().hits);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchKeyWordsCases,
    testing::Values(
        MatchCase{"OverlappingHits", {"aa"}, "aaaa", {{"aa", 3}}},
        MatchCase{"RepeatedHits", {"ab"}, "abab", {{"ab", 2}}},
        MatchCase{"WholeArticle", {"aaa"}, "aaa", {{"aaa", 1}}},
        MatchCase{"EntryLongerThanArticle", {"abc"}, "ab", {}},
        MatchCase{"CaseMatters", {"abc"}, "AbC", {}},
        MatchCase{"NestedEntriesEachCount",
                  {"abc", "bc", "ab", "x"},
                  "abc",
                  {{"abc", 1}, {"bc", 1}, {"ab", 1}}},
        MatchCase{"DoubleByteOverlap",
                  {kZhui + kZhui, kFenFen},
                  kZhui + kZhui + kZhui,
                  {{kZhui + kZhui, 2}}},
        MatchCase{"NoHitInsideACharacter", {kYueHan, kZiJi}, kZiJiBu, {{kZiJi, 1}}},
        MatchCase{"NoHitAcrossALineBreak", {"bc"}, "ab\r\ncd", {}},
        MatchCase{"EmptyArticle", {"a", "ab"}, "", {}}, MatchCase{"EmptyList", {}, "abc", {}},
        MatchCase{"DuplicatesGiveASlotEach", {"ab", "q", "ab"}, "xab", {{"ab", 1}, {"ab", 1}}},
        MatchCase{"EmptyEntriesAreNeverReported", {"", "a", ""}, "a", {{"a", 1}}},
        MatchCase{"ListOrderNotByteOrder",
                  {"b", "zz", "a", "ab"},
                  "aab",
                  {{"b", 1}, {"a", 2}, {"ab", 1}}},
        // A lone lead byte in an entry matches the first byte of a character.
        MatchCase{"EntryEndingInALeadByte",
                  {"a\xD7", "\xD7"},
                  "a" + kZhui + kZhui,
                  {{"a\xD7", 1}, {"\xD7", 2}}},
        MatchCase{
            "ArticleEndingInALeadByte", {"\xD7", "b\xD7"}, "ab\xD7", {{"\xD7", 1}, {"b\xD7", 1}}},
        MatchCase{"LeadByteTakesAnyNextByte", {"\r\n", "\n"}, "\xB0\r\n", {{"\n", 1}}},
        MatchCase{"ZeroBytesInTheArticle", {"a", "\xB0"}, "a\0a\xB0\0"s, {{"a", 2}, {"\xB0", 1}}},
        MatchCase{"SpacesAndFullWidthAreBytes",
                  {" a", "\xA3\xC1"},
                  " a a\xA3\xC1"
                  "A",
                  {{" a", 2}, {"\xA3\xC1", 1}}}),
    [](const auto& info) { return info.param.name; });

TEST(MatchKeyWords, AppendsAfterTheSlotsInUse) {
    const LexiconList system = listOf({"ab", "x"});
    const LexiconList user = listOf({"ab"});
    ResultTable table;
    MatchKeyWords(system, "abab", table);
    MatchKeyWords(user, "abab", table);
    EXPECT_EQ(hitsOf(table), (Hits{{"ab", 2}, {"ab", 2}}));
}

TEST(MatchKeyWords, KeywordsOutliveTheirList) {
    LexiconList list = listOf({"ab"});
    ResultTable table;
    MatchKeyWords(list, "ab", table);
    list.loadFromText("zz");
    EXPECT_EQ(table.hits[0].KeyWord, "ab");
}

TEST(MatchKeyWords, SameListTwiceGivesTheSameResult) {
    const LexiconList list = listOf({"ab", "b", "ba"});
    for (int round = 0; round < 2; ++round) {
        ResultTable table;
        MatchKeyWords(list, "abab", table);
        EXPECT_EQ(hitsOf(table), (Hits{{"ab", 2}, {"b", 2}, {"ba", 1}}));
    }
}

// Long articles are decoded a stretch at a time; words across the seams still count, whatever
// their length, at every offset around a seam.
TEST(MatchKeyWords, CountsWordsAtEveryOffsetAroundASeam) {
    const std::string word =
        "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA";  // 中华人民共和国
    const std::vector<std::string> entries = {word, word.substr(4), word.substr(0, 4), "xx",
                                              "x\xD6\xD0"};
    for (const std::string& filler : {std::string("x"), std::string("\xB1\xB1")}) {
        for (int offset = -8; offset <= 8; ++offset) {
            const size_t fillers =
                static_cast<size_t>(static_cast<int>(EntryTrie::kWindow) + offset);
            std::string article;
            for (size_t i = 0; i < fillers; ++i) article += filler;
            article += word + "x" + word;
            ResultTable table;
            MatchKeyWords(listOf(entries), article, table);
            EXPECT_EQ(hitsOf(table), reference::match(entries, article))
                << "offset " << offset << ", filler " << filler.size() << " bytes";
        }
    }
}

TEST(MatchKeyWords, CountsAcrossTheStretchesOfALongArticle) {
    std::string article;
    for (int i = 0; i < 70000; ++i)
        article += i % 3 == 0 ? "\xB1\xB1" : (i % 3 == 1 ? "\xBE\xA9" : "a");
    for (size_t cut : {65535u, 65536u, 65537u}) {
        std::string text = article;
        text.insert(cut, "xy\xD7\xB7z");
        const std::vector<std::string> entries = {
            "\xBE\xA9"
            "a\xB1\xB1",
            "y\xD7\xB7z", "a", "xy"};
        ResultTable table;
        MatchKeyWords(listOf(entries), text, table);
        EXPECT_EQ(hitsOf(table), reference::match(entries, text)) << cut;
    }
}

// Pieces count in 16 bits: a key found far more than 65,535 times in every piece, and in the
// whole article, still gets its count, on all cores and in two halves; and with 50,000 entries
// more, whose keys the pieces list long enough to be added up in parts.
TEST(MatchKeyWords, CountsPastSixteenBitsInEveryPiece) {
    const std::string article = std::string(1'500'000, 'a') + "\xB1\xB1";
    std::vector<std::string> more = {"a", "aa", "\xB1\xB1"};
    for (int i = 0; i < 50'000; ++i) {  // two characters each, none in the article
        more.push_back({static_cast<char>(0xB0 + i % 6768 / 94), static_cast<char>(0xA1 + i % 94),
                        static_cast<char>(0xB0 + i / 6768), '\xA1'});
    }
    const SplitAsIfCores split(7);
    for (const bool withMore : {false, true}) {
        const LexiconList list =
            listOf(withMore ? more : std::vector<std::string>(more.begin(), more.begin() + 3));
        for (const auto& [parallelFrom, besideFrom] :
             {std::pair{size_t{0}, SIZE_MAX}, std::pair{SIZE_MAX, size_t{0}}}) {
            ResultTable table;
            MatchKeyWords(list, article, table, EntryTrie::kWindow, parallelFrom, besideFrom);
            EXPECT_EQ(hitsOf(table), (Hits{{"a", 1'500'000}, {"aa", 1'499'999}, {"\xB1\xB1", 1}}))
                << "pieces from " << parallelFrom << ", halves from " << besideFrom
                << (withMore ? ", 50,000 entries more" : "");
        }
    }
}

// The system lexicon over an article that finds tens of thousands of its entries, whose report
// is then written in pieces too: the same table as on one thread, whatever the number of cores.
TEST(MatchKeyWords, ReportsInPiecesAsOnOneThread) {
    LexiconList system;
    loadSystemLexicon(system);
    std::mt19937 random(17);
    std::string article;
    while (article.size() < 400'000)
        article += system.entry(static_cast<int32_t>(random() % system.count()));
    ResultTable one;
    MatchKeyWords(system, article, one, EntryTrie::kWindow, SIZE_MAX, SIZE_MAX);
    ASSERT_GT(one.used, 20'000);
    // The list twice, ranked: its slots appended twice, then ranked.
    ResultTable ranked = one;
    MatchKeyWords(system, article, ranked, EntryTrie::kWindow, SIZE_MAX, SIZE_MAX);
    RankKeyWordResults(ranked);
    const LexiconList* lists[] = {&system, &system};
    for (const size_t cores : {2, 7, 16}) {
        const SplitAsIfCores split(cores);
        for (const bool keepingHits : {false, true}) {
            ResultTable pieces;
            LexiconHits hits;
            if (keepingHits) {
                MatchKeyWords(system, article, pieces, hits);
            } else {
                MatchKeyWords(system, article, pieces);
            }
            ASSERT_EQ(hitsOf(pieces), hitsOf(one))
                << cores << " cores, keeping hits " << keepingHits;
        }
        // Ranked as the slots are made.
        ResultTable twice, reported;
        MatchRankedKeyWords(lists, article, twice);
        LexiconHits hits;
        MatchKeyWords(system, article, hits);
        const LexiconHits* both[] = {&hits, &hits};
        ReportRankedKeyWords(both, reported);
        ASSERT_EQ(hitsOf(twice), hitsOf(ranked)) << cores << " cores";
        ASSERT_EQ(hitsOf(reported), hitsOf(ranked)) << cores << " cores, from the hits";
    }
}

// Ranking the slots as they are made gives the table that appending them and then ranking it
// gives: equal counts in list order, the system's slots before the user's, a slot for each of an
// entry's duplicates; and into a table already in use, the whole table ranked.
TEST(MatchRankedKeyWords, IsMatchingThenRanking) {
    const LexiconList system = listOf({"ab", "b", "a", "b", "zz"});
    const LexiconList user = listOf({"b", "zz", "a"});
    const std::string article = "abab a";
    ResultTable ranked;
    const LexiconList* lists[] = {&system, &user};
    MatchRankedKeyWords(lists, article, ranked);
    EXPECT_EQ(hitsOf(ranked), (Hits{{"a", 3}, {"a", 3}, {"ab", 2}, {"b", 2}, {"b", 2}, {"b", 2}}));

    std::mt19937 random(5);
    const std::string alphabet = "ab\xB0\xB1";
    auto randomText = [&](size_t maxLength) { return randomTextOf(random, alphabet, maxLength); };
    for (int round = 0; round < 300; ++round) {
        std::vector<LexiconList> lexicons(1 + round % 3);
        for (LexiconList& lexicon : lexicons) {
            std::vector<std::string> entries;
            for (size_t n = random() % 8; n > 0; --n) entries.push_back(randomText(3));
            lexicon.assign(entries);
        }
        const std::string text = randomText(30);
        const bool inUse = round % 4 == 0;
        ResultTable expected, matched, reported;
        for (ResultTable* table : {&expected, &matched, &reported}) {
            if (inUse) table->append("x", round % 5);
        }
        std::vector<const LexiconList*> lists;
        std::vector<LexiconHits> hits(lexicons.size());
        std::vector<const LexiconHits*> reports;
        for (size_t i = 0; i < lexicons.size(); ++i) {
            MatchKeyWords(lexicons[i], text, expected);
            lists.push_back(&lexicons[i]);
            MatchKeyWords(lexicons[i], text, hits[i]);
            reports.push_back(&hits[i]);
            if (i == 0) reports.push_back(nullptr);  // a lexicon not matched
        }
        RankKeyWordResults(expected);
        MatchRankedKeyWords(lists, text, matched);
        ReportRankedKeyWords(reports, reported);
        ASSERT_EQ(hitsOf(matched), hitsOf(expected)) << "round " << round;
        ASSERT_EQ(hitsOf(reported), hitsOf(expected)) << "round " << round << ", from the hits";
    }
}

// Entries too long to walk from every start: counted exactly, in time that does not grow with
// their length times the article's.
struct LongEntryCase {
    const char* name;
    std::vector<std::string> entries;
    std::string article;
    Hits hits;
};

class LongEntries : public testing::TestWithParam<LongEntryCase> {};

TEST_P(LongEntries, AreCountedExactly) {
    EXPECT_EQ(match(GetParam().entries, GetParam().article), GetParam().hits);
}

std::string repeat(const std::string& s, size_t times) {
    std::string r;
    r.reserve(s.size() * times);
    for (size_t i = 0; i < times; ++i) r += s;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongEntries,
    testing::Values(LongEntryCase{"OverlappingRuns",
                                  {repeat("a", 100), "a", repeat("a", 65)},
                                  repeat("a", 1000),
                                  {{repeat("a", 100), 901}, {"a", 1000}, {repeat("a", 65), 936}}},
                    LongEntryCase{"LongerThanAStretch",
                                  {repeat(kZhui, 65538)},
                                  std::string("b").append(repeat(kZhui, 65539)).append("b"),
                                  {{repeat(kZhui, 65538), 2}}},
                    LongEntryCase{"NeverInsideACharacter",
                                  {repeat("\xB7\xD7", 70), repeat("\xD7\xB7", 70)},
                                  repeat(kZhui, 71),
                                  {{repeat("\xD7\xB7", 70), 2}}},
                    LongEntryCase{"EndingInALeadByte",
                                  {repeat("a", 70) + "\xD7"},
                                  repeat("a", 71) + kZhui + repeat("a", 70) + "\xD7",
                                  {{repeat("a", 70) + "\xD7", 2}}},
                    LongEntryCase{"NestedAndDuplicated",
                                  {repeat("ab", 40) + "c", repeat("ab", 40), "b", repeat("ab", 40)},
                                  repeat("ab", 41) + "c",
                                  {{repeat("ab", 40) + "c", 1},
                                   {repeat("ab", 40), 2},
                                   {"b", 41},
                                   {repeat("ab", 40), 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(MatchKeyWords, CountsAnEntryOfTenThousandCharactersInAMillion) {
    const std::vector<std::string> entries = {std::string(10000, 'a')};
    ResultTable table;
    MatchKeyWords(listOf(entries), std::string(1000000, 'a'), table);
    EXPECT_EQ(hitsOf(table), (Hits{{entries[0], 990001}}));
}

// NUL bytes are characters like any other, two of them a pair like any other.
TEST(MatchKeyWords, CountsEntriesOfNulBytes) {
    const std::vector<std::string> entries = {std::string(1, '\0'), std::string(2, '\0'),
                                              std::string("\0\0a", 3), "ab"};
    const std::string article("\0\0a\0\0\0ab", 8);
    const Hits expected = {{entries[0], 5}, {entries[1], 3}, {entries[2], 2}, {"ab", 1}};
    ResultTable plain, keeping;
    LexiconHits hits;
    const LexiconList list = listOf(entries);
    MatchKeyWords(list, article, plain);
    MatchKeyWords(list, article, keeping, hits);
    EXPECT_EQ(hitsOf(plain), expected);
    EXPECT_EQ(hitsOf(keeping), expected);
}

// Random lexicons and articles over a few bytes, lead bytes among them, so that characters,
// half characters, duplicates and empty entries all meet.
TEST(MatchKeyWords, AgreesWithTheReferenceOnRandomInput) {
    std::mt19937 random(2024);
    const std::string alphabet = "ab\xB0\xB1\r\x81\xFE";
    auto randomText = [&](size_t maxLength) { return randomTextOf(random, alphabet, maxLength); };
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> entries;
        for (size_t n = random() % 12; n > 0; --n) {
            std::string e = randomText(4);
            std::erase(e, '\r');
            entries.push_back(e);
        }
        const std::string article = randomText(24);
        // A window of a few characters puts seams all through the article, and a small
        // threshold splits it into pieces matched apart, as many as machines of 2 to 16 cores
        // make.
        const SplitAsIfCores cores(2 + round % 15);
        for (size_t window : {size_t{1}, size_t{3}, EntryTrie::kWindow}) {
            for (const Split split : {Split{0, SIZE_MAX}, Split{SIZE_MAX, 0}, Split{5, SIZE_MAX},
                                      Split{SIZE_MAX, 5}, Split{kParallelFrom, kBesideFrom}}) {
                ResultTable table;
                MatchKeyWords(listOf(entries), article, table, window, split.parallelFrom,
                              split.besideFrom);
                ASSERT_EQ(hitsOf(table), reference::match(entries, article))
                    << "round " << round << ", window " << window << ", " << split;
            }
        }
    }
}

// Articles of thousands of characters dense with entries: the walk changes how it fetches ahead
// by what the stretch of starts before found, and counts its hits in batches. Without a lone
// lead byte among the characters, counting takes the starts a batch at a time; with every pair
// of 35 characters an entry, the index holds as many pairs as it makes room for, so that many
// lie past their bucket, and third characters meet labels that share bits.
TEST(MatchKeyWords, AgreesWithTheReferenceOnLongArticlesDenseWithEntries) {
    struct Case {
        const char* name;
        std::vector<std::string> characters;
        int entries, rounds;
        bool everyPair;
    };
    std::mt19937 random(11);
    std::vector<std::string> many;
    for (int i = 0; i < 35; ++i) {
        many.push_back(
            {static_cast<char>(0xB0 + random() % 72), static_cast<char>(0xA1 + random() % 94)});
    }
    const Case cases[] = {
        {"a lone lead byte among them",
         {"\xB0\xA1", "\xB0\xA2", "\xB0\xA3", "a", "\xB0\xA4", "\xB0"},
         300,
         20,
         false},
        {"no lone lead byte",
         {"\xB0\xA1", "\xB0\xA2", "\xB0\xA3", "a", "\xB0\xA4"},
         300,
         20,
         false},
        {"every pair an entry", many, 1000, 2, true},
    };
    for (const Case& c : cases) {
        auto randomText = [&](size_t length) {
            std::string s;
            for (size_t i = 0; i < length; ++i) s += c.characters[random() % c.characters.size()];
            return s;
        };
        for (int round = 0; round < c.rounds; ++round) {
            std::vector<std::string> entries;
            for (int n = 0; n < c.entries; ++n) entries.push_back(randomText(1 + random() % 6));
            if (c.everyPair) {
                for (const std::string& first : c.characters) {
                    for (const std::string& second : c.characters)
                        entries.push_back(first + second);
                }
            }
            // Stretches dense and sparse in turn, so that the walk switches both ways.
            std::string article;
            for (int part = 0; part < 6; ++part) {
                article += part % 2 == 0 ? randomText(1500) : std::string(1500, 'z');
            }
            for (size_t window : {size_t{1000}, EntryTrie::kWindow}) {
                for (const Split split : {Split{1000, SIZE_MAX}, Split{SIZE_MAX, 1000},
                                          Split{kParallelFrom, kBesideFrom}}) {
                    ResultTable table;
                    MatchKeyWords(listOf(entries), article, table, window, split.parallelFrom,
                                  split.besideFrom);
                    ASSERT_EQ(hitsOf(table), reference::match(entries, article))
                        << c.name << ", round " << round << ", window " << window << ", " << split;
                }
            }
        }
    }
}

// Long stretches of lead bytes, of odd and even lengths, which the decoder takes sixteen bytes
// at a time, between the bytes that end them: trail bytes below 0x81, ASCII, 0x80 and 0xFF, and
// a lone lead byte at the article's end; windows and pieces that cut the stretches anywhere.
TEST(MatchKeyWords, AgreesWithTheReferenceOnStretchesOfLeadBytes) {
    std::mt19937 random(16);
    const std::string leads = "\x81\xB0\xA1\xFE";
    const std::string others = "a\x40\x7E\x80\xFF\r";
    auto randomText = [&](size_t stretches) {
        std::string s;
        for (size_t i = 0; i < stretches; ++i) {
            for (size_t n = random() % 40; n > 0; --n) s += leads[random() % leads.size()];
            s += others[random() % others.size()];
        }
        if (random() % 2) s += leads[random() % leads.size()];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> entries;
        for (size_t n = 1 + random() % 12; n > 0; --n) {
            std::string e;
            for (size_t c = 1 + random() % 3; c > 0; --c) {
                e += leads[random() % leads.size()];
                e += (leads + others)[random() % (leads.size() + others.size())];
            }
            entries.push_back(e);
        }
        // A long entry has windows decoded with room for as many characters past their end.
        entries.push_back(std::string(40, '\xB0'));
        const std::string article = randomText(1 + random() % 12);
        const LexiconList list = listOf(entries);
        const SplitAsIfCores cores(2 + round % 15);
        for (size_t window : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, EntryTrie::kWindow}) {
            for (const Split split : {Split{SIZE_MAX, SIZE_MAX}, Split{0, SIZE_MAX},
                                      Split{SIZE_MAX, 0}, Split{5, SIZE_MAX}}) {
                ResultTable table;
                MatchKeyWords(list, article, table, window, split.parallelFrom, split.besideFrom);
                ASSERT_EQ(hitsOf(table), reference::match(entries, article))
                    << "round " << round << ", window " << window << ", " << split;
                ResultTable keeping;
                LexiconHits hits;
                MatchKeyWords(list, article, keeping, hits, window, split.besideFrom);
                ASSERT_EQ(hitsOf(keeping), hitsOf(table)) << "round " << round;
                std::vector<uint16_t> codes;  // lead << 8 | trail, or the byte << 8
                const std::vector<size_t> starts = reference::characterStarts(article);
                for (size_t i = 0; i < starts.size(); ++i) {
                    const size_t to = i + 1 < starts.size() ? starts[i + 1] : article.size();
                    const auto byte = [&](size_t at) {
                        return static_cast<unsigned char>(article[at]);
                    };
                    codes.push_back(static_cast<uint16_t>(
                        byte(starts[i]) << 8 | (to - starts[i] == 2 ? byte(starts[i] + 1) : 0)));
                }
                ASSERT_EQ(std::vector<uint16_t>(hits.codes.begin(), hits.codes.end()), codes)
                    << "round " << round << ", window " << window << ", " << split;
            }
        }
    }
}

// The same with entries long enough for the automaton, over runs of one byte so that they hit.
TEST(MatchKeyWords, AgreesWithTheReferenceOnRandomLongEntries) {
    std::mt19937 random(7);
    const std::string alphabet =
        "aa\xB0\xB1"
        "b";
    auto randomText = [&](size_t minLength, size_t maxLength) {
        std::string s(minLength + random() % (maxLength - minLength + 1), 'a');
        for (size_t n = random() % 4; n > 0; --n) s[random() % s.size()] = alphabet[random() % 5];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> entries;
        for (size_t n = 1 + random() % 6; n > 0; --n) {
            entries.push_back(random() % 3 == 0 ? randomText(1, 4) : randomText(60, 75));
        }
        const std::string article = randomText(60, 300);
        for (size_t window : {size_t{2}, size_t{50}, EntryTrie::kWindow}) {
            for (const Split split :
                 {Split{30, SIZE_MAX}, Split{SIZE_MAX, 30}, Split{kParallelFrom, kBesideFrom}}) {
                ResultTable table;
                MatchKeyWords(listOf(entries), article, table, window, split.parallelFrom,
                              split.besideFrom);
                ASSERT_EQ(hitsOf(table), reference::match(entries, article))
                    << "round " << round << ", window " << window << ", " << split;
            }
        }
    }
}

}  // namespace
}  // namespace lumrask

namespace lumrask {
namespace {

// What the walk must report: every entry whose bytes stand at a character start and end at a
// character end, as (start character, length in characters, text).
using Walked = std::vector<std::tuple<uint32_t, uint32_t, std::string>>;

Walked referenceWalk(const std::vector<std::string>& entries, const std::string& article) {
    const std::vector<size_t> starts = reference::characterStarts(article);
    Walked walked;
    for (uint32_t s = 0; s < starts.size(); ++s) {
        for (uint32_t end = s + 1; end <= starts.size(); ++end) {
            const size_t to = end == starts.size() ? article.size() : starts[end];
            const std::string text = article.substr(starts[s], to - starts[s]);
            if (std::find(entries.begin(), entries.end(), text) != entries.end())
                walked.emplace_back(s, end - s, text);
        }
    }
    return walked;
}

// The hits the matcher keeps are the walk's, and keeping them changes nothing in the counts,
// nor does walking the article in two halves.
TEST(MatchKeyWordsKeepingHits, ReportsEveryHitAndCountsAsWithout) {
    std::mt19937 random(99);
    const std::string alphabet = "ab\xB0\xB1\x81\xFE";
    auto randomText = [&](size_t maxLength) { return randomTextOf(random, alphabet, maxLength); };
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::string> entries;
        for (size_t n = random() % 10; n > 0; --n) entries.push_back(randomText(4));
        if (round % 10 == 0) entries.push_back(std::string(70, 'a'));  // not walked
        // Some articles are long enough for their pieces to hold many blocks of 64 bytes,
        // where characters are counted a block at a time.
        const std::string article =
            randomText(round % 10 == 5 ? 2000 : 24) + (round % 10 == 0 ? std::string(72, 'a') : "");
        const LexiconList list = listOf(entries);
        Walked expected = referenceWalk(entries, article);
        std::erase_if(expected,
                      [](const auto& w) { return std::get<1>(w) > EntryTrie::kLongestWalk; });
        for (size_t window : {size_t{1}, size_t{3}, EntryTrie::kWindow}) {
            ResultTable plain, keeping;
            LexiconHits hits;
            MatchKeyWords(list, article, plain, window);
            MatchKeyWords(list, article, keeping, hits, window);
            ASSERT_EQ(hitsOf(keeping), hitsOf(plain)) << "round " << round;
            Walked walked;
            for (const EntryTrie::Hit& h : hits.hits) {
                const uint32_t e = list.trie().entriesOfKey(hits.keys.at(h.found))[0];
                walked.emplace_back(h.start, h.length,
                                    std::string(list.entry(static_cast<int32_t>(e))));
            }
            ASSERT_EQ(walked, expected) << "round " << round << ", window " << window;
            ASSERT_EQ(hits.keys.size(), hits.counts.size());
            auto fields = [](const LexiconHits& h) {
                std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
                for (const EntryTrie::Hit& hit : h.hits)
                    out.emplace_back(hit.start, hit.length, hit.found);
                return std::tuple(out, h.keys, h.counts,
                                  std::vector<uint16_t>(h.codes.begin(), h.codes.end()));
            };
            // Walked in pieces, as many as machines of 2 to 16 cores make, the article gives the
            // same hits, keys and codes; and so it does without a table.
            const SplitAsIfCores cores(2 + round % 15);
            for (size_t besideFrom : {size_t{0}, size_t{7}}) {
                ResultTable halves;
                LexiconHits inTwo;
                MatchKeyWords(list, article, halves, inTwo, window, besideFrom);
                ASSERT_EQ(hitsOf(halves), hitsOf(plain)) << "round " << round;
                ASSERT_EQ(fields(inTwo), fields(hits))
                    << "round " << round << ", halves from " << besideFrom;
                LexiconHits alone;
                MatchKeyWords(list, article, alone, window, besideFrom);
                ASSERT_EQ(fields(alone), fields(hits))
                    << "round " << round << ", halves from " << besideFrom << ", no table";
            }
        }
    }
}

// Without keys of one character, the starts are walked in batches, a batch's pairs settled
// before the walks on from them: each start's hits still come shorter first, in start order.
TEST(MatchKeyWordsKeepingHits, KeepsEachStartsHitsShorterFirstWalkedInBatches) {
    const std::vector<std::string> entries = {"ab",
                                              "abc",
                                              "abcd",
                                              "bc",
                                              "bcd",
                                              "cd",
                                              "\xB0\xB1"
                                              "a",
                                              "a\xB0\xB1"};
    std::string article;
    for (int i = 0; i < 300; ++i)
        article += i % 3 ? "abcd\xB0\xB1"
                         : "xa\xB0\xB1"
                           "ab";
    const LexiconList list = listOf(entries);
    const Walked expected = referenceWalk(entries, article);
    for (size_t window : {size_t{3}, size_t{100}, EntryTrie::kWindow}) {
        ResultTable table;
        LexiconHits hits;
        MatchKeyWords(list, article, table, hits, window);
        Walked walked;
        for (const EntryTrie::Hit& h : hits.hits) {
            const uint32_t e = list.trie().entriesOfKey(hits.keys.at(h.found))[0];
            walked.emplace_back(h.start, h.length,
                                std::string(list.entry(static_cast<int32_t>(e))));
        }
        ASSERT_EQ(walked, expected) << "window " << window;
    }
}

// What one article's walk in pieces leaves for the next on the same thread (which keys the
// pieces before a piece hit) must not tell on it: a key the first piece hit last time and only
// the last piece hits now still gets its place.
TEST(MatchKeyWordsKeepingHits, WalksInPiecesOneArticleAfterAnother) {
    const LexiconList list = listOf({"x", "y"});
    const std::string filler(200, 'a');
    const SplitAsIfCores cores(2);
    for (const std::string& article : {"x" + filler + "y", filler + "x", "y" + filler + "x"}) {
        LexiconHits inPieces, whole;
        MatchKeyWords(list, article, inPieces, EntryTrie::kWindow, 0);
        MatchKeyWords(list, article, whole, EntryTrie::kWindow, SIZE_MAX);
        EXPECT_EQ(inPieces.keys, whole.keys) << article.substr(0, 1) << "…";
        EXPECT_EQ(inPieces.counts, whole.counts) << article.substr(0, 1) << "…";
        ASSERT_EQ(inPieces.hits.size(), whole.hits.size());
        for (size_t h = 0; h < whole.hits.size(); ++h) {
            EXPECT_EQ(inPieces.hits[h].start, whole.hits[h].start);
            EXPECT_EQ(inPieces.hits[h].found, whole.hits[h].found);
        }
    }
}

}  // namespace
}  // namespace lumrask
