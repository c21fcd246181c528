// The recommended view: segmentation, Latin terms, stop words, weights and ranking, on small
// lexicons and frequency tables made here.

#include "keywords/recommended_keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/error.h"
#include "keywords/recommended_layout.h"
#include "lexicon/system_lexicon.h"
#include "platform/embedded_resource.h"
#include "support/split_as_if_cores.h"
#include "text/gbk.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

std::string gbk(const char* utf8) { return encodeGbk(QString::fromUtf8(utf8)); }

uint16_t codeOf(const std::string& character) {
    return static_cast<uint16_t>(
        static_cast<unsigned char>(character[0]) << 8 |
        (character.size() > 1 ? static_cast<unsigned char>(character[1]) : 0));
}

// jieba's figures for the words and characters of the cases below.
const std::map<std::string, uint32_t> kFrequency = {
    {"软件", 4601},  {"软件包", 41},  {"包管", 40},    {"管理", 27191}, {"管理器", 26},
    {"二进制", 99},  {"进制", 89},    {"服务", 13036}, {"服务器", 644}, {"务器", 2},
    {"可以", 70958}, {"使用", 24035}, {"文档", 181},   {"挂起", 3},     {"位图", 3}};
const std::map<std::string, uint32_t> kCharacterFrequency = {
    {"软", 1000}, {"件", 3000},  {"包", 5289},  {"管", 3000},  {"理", 6890},
    {"器", 4219}, {"二", 20000}, {"进", 15000}, {"制", 8000},  {"服", 5000},
    {"务", 3000}, {"挂", 10000}, {"起", 50000}, {"位", 30000}, {"图", 20000}};
constexpr uint64_t kTotal = 60101964;

// A system lexicon with its statistics, and the user lexicon, of the given words.
struct Fixture {
    Fixture(const std::vector<const char*>& systemWords,
            const std::vector<const char*>& userWords = {},
            const std::map<std::string, float>& idf = {}) {
        std::vector<std::string> entries;
        std::vector<uint32_t> frequency;
        std::vector<float> idfs;
        for (const char* w : systemWords) {
            entries.push_back(gbk(w));
            frequency.push_back(kFrequency.contains(w) ? kFrequency.at(w) : 0);
            idfs.push_back(idf.contains(w) ? idf.at(w) : 0.0f);
        }
        system.assign(entries);
        std::vector<std::string> userEntries;
        for (const char* w : userWords) userEntries.push_back(gbk(w));
        user.assign(userEntries);
        std::vector<uint32_t> characters(WordStatistics::kCharacterCodes, 0);
        for (const auto& [c, f] : kCharacterFrequency) characters[codeOf(gbk(c.c_str()))] = f;
        statistics.emplace(frequency, idfs, characters, kTotal);
        idfTable.emplace(*statistics);
    }

    std::vector<RecommendedKeyword> recommend(const char* article, size_t top = 0) {
        return recommendGbk(gbk(article), top);
    }
    std::vector<RecommendedKeyword> recommendGbk(const std::string& article, size_t top = 0) {
        ResultTable table;
        LexiconHits systemHits, userHits;
        MatchKeyWords(system, article, table, systemHits);
        MatchKeyWords(user, article, table, userHits);
        return recommendKeywords(article, &systemHits, &userHits,
                                 {*statistics, idf ? *idf : *idfTable, stopWords, newTerms}, top);
    }

    LexiconList system, user;
    std::optional<WordStatistics> statistics;
    std::optional<IdfTable> idfTable;
    const IdfTable* idf = nullptr;
    StopWords stopWords;
    bool newTerms = true;
};

// keyword (UTF-8) -> standalone count, of the rows that are new terms.
std::map<std::string, int> newTermsOf(const std::vector<RecommendedKeyword>& rows) {
    std::map<std::string, int> s;
    for (const RecommendedKeyword& r : rows) {
        if (r.isNew) s[gbkToUtf8(r.keyword)] = r.standalone;
    }
    return s;
}

// keyword (UTF-8) -> standalone count, of every row.
std::map<std::string, int> standaloneOf(const std::vector<RecommendedKeyword>& rows) {
    std::map<std::string, int> s;
    for (const RecommendedKeyword& r : rows) s[gbkToUtf8(r.keyword)] = r.standalone;
    return s;
}

struct SegmentationCase {
    const char* name;
    std::vector<const char*> system;
    std::vector<const char*> user;
    const char* article;
    std::map<std::string, int> standalone;  // the rows left: keywords found as words
};

class Segmentation : public testing::TestWithParam<SegmentationCase> {};

TEST_P(Segmentation, CountsTheWordsOfTheMostProbablePath) {
    Fixture f(GetParam().system, GetParam().user);
    EXPECT_EQ(standaloneOf(f.recommend(GetParam().article)), GetParam().standalone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Segmentation,
    testing::Values(
        // Fragments inside longer words, or across two words, are never words themselves.
        SegmentationCase{"FragmentsOfALongerWord",
                         {"二进", "二进制", "进制"},
                         {},
                         "二进制，二进制和进制",
                         {{"二进制", 2}, {"进制", 1}}},
        SegmentationCase{"FragmentAcrossTwoWords",
                         {"软件", "软件包", "包管", "管理"},
                         {},
                         "软件包管理。软件",
                         {{"软件包", 1}, {"管理", 1}, {"软件", 1}}},
        SegmentationCase{
            "FragmentWithoutAFrequency", {"服务", "服务器", "务器"}, {}, "服务器", {{"服务器", 1}}},
        // The user's entry wins over the system's words around it.
        SegmentationCase{"WithoutTheUserEntry",
                         {"软件", "软件包", "管理器"},
                         {},
                         "软件包管理器",
                         {{"软件包", 1}, {"管理器", 1}}},
        SegmentationCase{"UserEntryWins",
                         {"软件", "软件包", "管理器"},
                         {"包管理器"},
                         "软件包管理器",
                         {{"软件", 1}, {"包管理器", 1}}},
        // One row for a word of both lexicons, or listed twice; each place counts once.
        SegmentationCase{
            "InBothLexiconsAndTwice", {"文档", "文档"}, {"文档"}, "文档文档", {{"文档", 2}}},
        // ASCII runs are words of their own: no lexicon word starts inside one of them.
        // A run of ASCII letters is one word: B超 does not start inside AB.
        SegmentationCase{"AsciiRunsAreWords",
                         {"进制"},
                         {"B超", "超人"},
                         "B超和AB超人",
                         {{"B超", 1}, {"超人", 1}}},
        SegmentationCase{"EmptyArticle", {"软件"}, {}, "", {}}),
    [](const auto& info) { return info.param.name; });

// A word of the lexicon standing alone is kept, however small its frequency: 挂起 and 位图 are
// less probable than their characters by jieba's figures. The count view's figures keep the
// lexicon's own frequencies.
TEST(Segmentation, ALexiconWordStandingAloneIsKept) {
    Fixture f({"挂起", "位图"});
    f.newTerms = false;
    EXPECT_EQ(standaloneOf(f.recommend("挂起，位图，挂起")),
              (std::map<std::string, int>{{"挂起", 2}, {"位图", 1}}));
    const std::string article = gbk("挂起，位图，挂起");
    ResultTable table;
    LexiconHits hits;
    MatchKeyWords(f.system, article, table, hits);
    EXPECT_EQ(standaloneOf(keywordFigures(article, &hits, nullptr,
                                          {*f.statistics, *f.idfTable, f.stopWords})),
              (std::map<std::string, int>{{"挂起", 0}, {"位图", 0}}));
}

struct NewTermCase {
    const char* name;
    std::vector<const char*> system;
    std::vector<const char*> stopWords;
    const char* article;
    std::map<std::string, int> newTerms;    // standalone counts
    std::map<std::string, int> standalone;  // of every row
};

class NewTerms : public testing::TestWithParam<NewTermCase> {};

// The rest of an article: characters seen once each, against which a string that recurs holds
// together.
const std::string kRest =
    "。天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水"
    "玉出昆冈剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔";

TEST_P(NewTerms, AreStringsThatRecurAndHoldTogether) {
    Fixture f(GetParam().system);
    for (const char* w : GetParam().stopWords) f.stopWords.add(gbk(w));
    const auto rows = f.recommend((GetParam().article + kRest).c_str());
    EXPECT_EQ(newTermsOf(rows), GetParam().newTerms);
    EXPECT_EQ(standaloneOf(rows), GetParam().standalone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewTerms,
    testing::Values(
        // A compound of lexicon words takes their occurrences inside it; where they stand alone
        // they stay words. Its pieces (守护进, 护进程) are always beside the same character.
        NewTermCase{"ACompoundOfLexiconWords",
                    {"守护", "进程"},
                    {},
                    "守护进程甲。乙守护进程丙。丁守护进程。进程",
                    {{"守护进程", 3}},
                    {{"守护进程", 3}, {"进程", 1}}},
        // Characters no lexicon joins, with a lexicon word inside (接字).
        NewTermCase{"CharactersAndAWord",
                    {"接字"},
                    {"套"},
                    "套接字甲。乙套接字丙。丁套接字",
                    {{"套接字", 3}},
                    {{"套接字", 3}}},
        NewTermCase{"AOneOffIsNone",
                    {"守护", "进程"},
                    {},
                    "守护进程甲。乙丙。丁戊",
                    {},
                    {{"守护", 1}, {"进程", 1}}},
        // Always followed by the same character: the boundary is not free.
        NewTermCase{"ABoundNeighbour",
                    {"守护", "进程"},
                    {},
                    "甲守护进程乙。丙守护进程乙。丁守护进程乙",
                    {{"守护进程乙", 3}},
                    {{"守护进程乙", 3}}},
        // A particle beside a word is everywhere else too; a stop word is no term.
        // A term may end in a generic noun; one that begins in a verb seen all over is no term.
        NewTermCase{"EndsInAGenericNoun",
                    {"日志", "文件"},
                    {"文件"},
                    "甲日志文件乙。丙日志文件丁。戊日志文件",
                    {{"日志文件", 3}},
                    {{"日志文件", 3}}},
        NewTermCase{"BeginsInAVerb",
                    {"使用", "守护", "进程"},
                    {"使用"},
                    "使用守护进程甲。使用守护进程乙。丙使用守护进程。丁守护进程。戊守护进程。使用，"
                    "使用，使用，"
                    "使用",
                    {{"守护进程", 5}},
                    {{"守护进程", 5}}},
        NewTermCase{"EdgedByAParticle",
                    {"守护", "进程"},
                    {"的", "甲乙"},
                    "丙守护进程的。丁守护进程的。戊守护进程甲。守护进程乙。的的，的的，的的。甲乙，"
                    "甲乙，甲乙",
                    {{"守护进程", 4}},
                    {{"守护进程", 4}}},
        // A particle or a measure word beside words, or between two, is no part of a term,
        // though it is seen nowhere else; a word that begins with one may be.
        NewTermCase{"EndsInAConjunction",
                    {"打印", "服务"},
                    {},
                    "打印服务和甲。乙打印服务和丙。丁打印服务和",
                    {},
                    {{"打印", 3}, {"服务", 3}}},
        NewTermCase{"BeginsInAMeasureWord",
                    {"字段"},
                    {},
                    "个字段甲。乙个字段丙。丁个字段",
                    {},
                    {{"字段", 3}}},
        NewTermCase{"EndsInANumeralAndAMeasureWord",
                    {"最后", "一个"},
                    {},
                    "最后一个甲。乙最后一个丙。丁最后一个",
                    {},
                    {{"最后", 3}, {"一个", 3}}},
        NewTermCase{"TwoStopWords",
                    {"删除", "位于"},
                    {"删除", "位于"},
                    "删除位于甲。乙删除位于丙。丁删除位于",
                    {},
                    {}},
        NewTermCase{"BeginsInAQuantifier",
                    {"文件系统"},
                    {},
                    "多个文件系统甲。乙多个文件系统丙。丁多个文件系统",
                    {},
                    {{"文件系统", 3}}},
        NewTermCase{"EndsInAModalVerb",
                    {"守护", "进程", "可以"},
                    {},
                    "守护进程可以甲。乙守护进程可以丙。丁守护进程可以",
                    {},
                    {{"守护", 3}, {"进程", 3}, {"可以", 3}}},
        NewTermCase{"JoinsTwoWords",
                    {"恢复", "核查"},
                    {},
                    "恢复和核查甲。乙恢复和核查丙。丁恢复和核查",
                    {},
                    {{"恢复", 3}, {"核查", 3}}},
        NewTermCase{"BeginsInAWordThatBeginsInAPreposition",
                    {"对象", "模型"},
                    {},
                    "对象模型甲。乙对象模型丙。丁对象模型",
                    {{"对象模型", 3}},
                    {{"对象模型", 3}}}),
    [](const auto& info) { return info.param.name; });

// A long article is counted in a sample of it, but its terms are counted all over it: here 守护进程
// stands every 997 characters of random ones, some 300,000 in all, most of them outside the
// sample.
TEST(NewTermsOfALongArticle, AreCountedWhereverTheyStand) {
    Fixture f({"守护", "进程"});
    std::mt19937 random(3);
    std::string article;
    int placed = 0;
    for (int n = 1; n <= 300'000; ++n) {
        if (n % 997 == 0) {
            article += gbk("守护进程");
            ++placed;
        }
        // A character of GB2312's first level, at random.
        article.push_back(static_cast<char>(0xB0 + random() % 40));
        article.push_back(static_cast<char>(0xA1 + random() % 94));
    }
    const auto rows = f.recommendGbk(article);
    const auto term = std::find_if(rows.begin(), rows.end(),
                                   [](const auto& r) { return r.keyword == gbk("守护进程"); });
    ASSERT_NE(term, rows.end());
    EXPECT_TRUE(term->isNew);
    EXPECT_EQ(term->count, placed);
}

TEST(NewTerms, AreLeftOutWhenTheModelSaysSo) {
    Fixture f({"守护", "进程"});
    f.newTerms = false;
    EXPECT_EQ(standaloneOf(f.recommend(("守护进程甲。乙守护进程丙。丁守护进程" + kRest).c_str())),
              (std::map<std::string, int>{{"守护", 3}, {"进程", 3}}));
}

// A new term weighs as the rarest lexicon word inside it, at least the table's median.
TEST(NewTerms, WeighAsTheirRarestPartAtLeastTheMedian) {
    Fixture f({"守护", "进程", "甲", "乙", "丙"}, {},
              {{"守护", 9.0f}, {"进程", 2.0f}, {"甲", 1.0f}, {"乙", 2.0f}, {"丙", 3.0f}});
    auto weightOf = [&](const char* article, const char* term) {
        for (const RecommendedKeyword& r : f.recommend((article + kRest).c_str())) {
            if (gbkToUtf8(r.keyword) == term) return r.weight;
        }
        return 0.0;
    };
    EXPECT_DOUBLE_EQ(weightOf("守护进程甲。乙守护进程丙。丁守护进程", "守护进程"), 3 * 9.0);
    EXPECT_DOUBLE_EQ(weightOf("丁戊甲。乙丁戊丙。丁戊", "丁戊"), 3 * f.idfTable->median());
}

TEST(Segmentation, KeysTooLongToWalkAreWordsWhereverTheyOccur) {
    const std::string word(EntryTrie::kLongestWalk + 1, 'x');
    Fixture f({"软件"});
    f.user.assign({word});
    const auto rows = f.recommendGbk("a " + word + " " + word + "x");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].keyword, word);
    EXPECT_EQ(rows[0].count, 3);  // twice inside "x" * 66
    EXPECT_EQ(rows[0].standalone, 3);
}

struct LatinCase {
    const char* name;
    std::string article;
    std::vector<std::pair<std::string, int>> terms;
};

class LatinTerms : public testing::TestWithParam<LatinCase> {};

TEST_P(LatinTerms, AreFoundAtCharacterStarts) {
    std::vector<std::pair<std::string, int>> terms;
    for (const LatinTerm& t : findLatinTerms(GetParam().article))
        terms.emplace_back(t.spelling, t.count);
    EXPECT_EQ(terms, GetParam().terms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatinTerms,
    testing::Values(
        LatinCase{"CaseFoldedMostFrequentSpelling", "debian Debian DEBIAN Debian", {{"Debian", 4}}},
        LatinCase{"FirstSpellingOnATie", "Linux LINUX", {{"Linux", 2}}},
        LatinCase{"InnerJoinersOnly",
                  "apt-get, node.js. C++ x86_64 --help -v a_b_",
                  {{"apt-get", 1}, {"node.js", 1}, {"x86_64", 1}, {"help", 1}, {"a_b", 1}}},
        // Letters and digits with a letter among them, two characters or more.
        LatinCase{"ALetterAndTwoCharactersOrMore", "x 9ab 3.2 ab1", {{"9ab", 1}, {"ab1", 1}}},
        LatinCase{"DigitsFirst",
                  "3D 5G 4K 2FA 3d 5G H264 mp3 2024 100 4K 1.5GB v2",
                  {{"3D", 2},
                   {"5G", 2},
                   {"4K", 2},
                   {"2FA", 1},
                   {"H264", 1},
                   {"mp3", 1},
                   {"1.5GB", 1},
                   {"v2", 1}}},
        LatinCase{"NumbersAlone", "2024 100 3.14 10-20", {}},
        // é, à, ü are GBK characters of their own: letters of the word, folded as they are.
        LatinCase{"AccentedLettersGbkHolds",
                  gbk("café Café àla menü é"),
                  {{gbk("café"), 2}, {gbk("àla"), 1}, {gbk("menü"), 1}}},
        // A letter GBK lacks became '?': the word it was in is left out whole, never cut.
        // A '?' after a word is a question mark.
        LatinCase{"LettersGbkLacksLeaveTheWordOut",
                  gbk("café naïve Straße Øre fjørd Debian? ok?? ?? a?"),
                  {{gbk("café"), 1}, {"Debian", 1}, {"ok", 1}}},
        // Fullwidth letters and digits are their ASCII forms.
        LatinCase{"FullwidthFormsAreAscii",
                  gbk("ＡＢＣ ABC abc Ｈ２６４ ＡＢＣ ２０２４"),
                  {{"ABC", 4}, {"H264", 1}}},
        LatinCase{"InAChineseSentence",
                  gbk("我们用3D打印和5G网络，naïve的café与2024年的4K电视、3D眼镜"),
                  {{"3D", 2}, {"5G", 1}, {gbk("café"), 1}, {"4K", 1}}},
        // 0x81 0x41 is one character whose trail byte reads as "A".
        LatinCase{"TrailBytesAreNotLetters", "\x81\x41\x81\x42 \x81\x41z \xB0\xA1ok", {{"ok", 1}}},
        LatinCase{"BetweenChineseCharacters", gbk("用Debian和debian"), {{"Debian", 2}}}),
    [](const auto& info) { return info.param.name; });

// Texts are read sixteen characters at a time: runs and blanks at every place in such a block,
// runs that reach past it or end at its end, joiners, accented and fullwidth letters and lost
// ones at every place in a run, checked against a reading a character at a time: the Latin
// terms, and the characters that are not blank (by the density of a word found twice).
TEST(LatinTerms, AreTheSameWhereverTheyStandInABlock) {
    struct Expected {
        std::vector<std::pair<std::string, int>> terms;
        uint64_t nonBlank = 0;
    };
    auto readOneByOne = [](const std::string& text) {
        Expected e;
        auto isJoiner = [](char c) {
            return std::string_view("+-_.").find(c) != std::string::npos;
        };
        auto isLatin = [&](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || isJoiner(c) || c == '?';
        };
        std::vector<std::pair<std::string, std::vector<std::string>>> terms;  // folded, spellings
        std::string run;  // fullwidth forms as ASCII
        size_t wide = 0;  // its double-byte letters
        auto endRun = [&] {
            size_t first = 0, stop = run.size();
            while (first < stop && isJoiner(run[first])) ++first;
            while (stop > first && (isJoiner(run[stop - 1]) || run[stop - 1] == '?')) --stop;
            const std::string spelling = run.substr(first, stop - first);
            const bool letter = std::any_of(spelling.begin(), spelling.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) ||
                       static_cast<unsigned char>(c) >= 0x80;
            });
            if (spelling.size() - wide >= 2 && letter && spelling.find('?') == std::string::npos) {
                std::string folded = spelling;
                for (char& c : folded) {
                    if (static_cast<unsigned char>(c) < 0x80)
                        c = static_cast<char>(std::tolower(c));
                }
                auto t = std::find_if(terms.begin(), terms.end(),
                                      [&](const auto& x) { return x.first == folded; });
                if (t == terms.end()) t = terms.insert(terms.end(), {folded, {}});
                t->second.push_back(spelling);
            }
            run.clear();
            wide = 0;
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) {
                const auto trail = static_cast<unsigned char>(text[i + 1]);
                if (b == 0xA3 && trail >= 0x80 && std::isalnum(trail - 0x80)) {
                    run += static_cast<char>(trail - 0x80);
                } else if (b == 0xA8 && trail >= 0xA1 && trail <= 0xC0 && trail != 0xBC &&
                           trail != 0xBF) {
                    run += text.substr(i, 2);
                    ++wide;
                } else {
                    endRun();
                }
                e.nonBlank += !(b == 0xA1 && trail == 0xA1);
                ++i;
            } else if (isLatin(text[i])) {
                run += text[i];
                ++e.nonBlank;
            } else {
                endRun();
                e.nonBlank += std::string_view(" \t\n\v\f\r").find(text[i]) == std::string::npos;
            }
        }
        endRun();
        for (const auto& [folded, spellings] : terms) {
            std::string best;
            int bestCount = 0;
            for (const std::string& s : spellings) {
                const int n = static_cast<int>(std::count(spellings.begin(), spellings.end(), s));
                if (n > bestCount) {
                    best = s;
                    bestCount = n;
                }
            }
            e.terms.emplace_back(best, static_cast<int>(spellings.size()));
        }
        return e;
    };

    Fixture f({"软件"});
    const std::string word = gbk("软件");
    std::vector<std::string> latin = {"a",    "ab",    "Ab-c", "x86_64",          "C++",
                                      "..z.", "v1.2.", "-q",   "ABCDEFGHIJKLMNO", "node.js",
                                      "3D",   "2024",  "?",    "Debian?"};
    for (const char* w : {"café", "naïve", "ü", "ɑ", "ＡＢＣ", "Ｈ２６４abcdefgh"})
        latin.push_back(gbk(w));
    const std::vector<std::string> between = {gbk("的"), " ", "\t", gbk("　"), ",", "\r\n"};
    std::mt19937 random(11);
    for (int n = 0; n < 200; ++n) {
        std::string text(random() % 20, ' ');  // the first run somewhere in the first block
        for (int parts = 0; parts < 12; ++parts) {
            std::string part = latin[random() % latin.size()];
            if (random() % 3 == 0) part += latin[random() % latin.size()];  // long runs
            text += part + between[random() % between.size()];
        }
        const std::string article = text + word + word;
        const Expected expected = readOneByOne(article);
        std::vector<std::pair<std::string, int>> terms;
        for (const LatinTerm& t : findLatinTerms(article)) terms.emplace_back(t.spelling, t.count);
        ASSERT_EQ(terms, expected.terms) << text;
        const auto rows = f.recommendGbk(article);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const RecommendedKeyword& r) {
            return r.keyword == word;
        });
        ASSERT_NE(row, rows.end()) << text;
        EXPECT_DOUBLE_EQ(row->density, 100.0 * 2 * 2 / static_cast<double>(expected.nonBlank))
            << text;
    }
}

TEST(Recommended, LatinTermsFoundTwiceAreKeywords) {
    Fixture f({"软件"});
    const auto rows = f.recommend("Debian的软件 debian once APT apt");
    std::vector<std::pair<std::string, int>> found;
    for (const auto& r : rows) found.emplace_back(gbkToUtf8(r.keyword), r.count);
    EXPECT_EQ(found,
              (std::vector<std::pair<std::string, int>>{{"Debian", 2}, {"APT", 2}, {"软件", 1}}));
}

struct LatinSpanCase {
    const char* name;
    const char* article;
    std::vector<std::pair<std::string, int>> rows;  // keyword, count
};

class LatinSpans : public testing::TestWithParam<LatinSpanCase> {};

TEST_P(LatinSpans, AreNoWordsOfTheArticle) {
    Fixture f({"软件"});
    std::vector<std::pair<std::string, int>> found;
    for (const auto& r : f.recommend(GetParam().article))
        found.emplace_back(gbkToUtf8(r.keyword), r.count);
    EXPECT_EQ(found, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatinSpans,
    testing::Values(
        // Links and addresses: none of their parts is a word; the same words outside them are.
        LatinSpanCase{
            "Addresses",
            "见http://www.debian.org/doc/和https://www.debian.org/。"
            "写信给debian-user@lists.debian.org或debian-user@lists.debian.org，debian doc",
            {}},
        // A path's folders are no words, the file's name is.
        LatinSpanCase{"Paths",
                      "编辑/etc/fstab，或~/.config/fstab，见/usr/share/doc/。usr share",
                      {{"fstab", 2}}},
        LatinSpanCase{"Options", "用--verbose或-rf，--verbose。verbose", {}},
        // Key combinations count under their first modifier, with the modifier alone.
        LatinSpanCase{"KeyCombinations",
                      "按Ctrl+C、ctrl+shift+v或Ctrl+Alt+F2，或Ctrl。Alt+F4",
                      {{"Ctrl", 4}}}),
    [](const auto& info) { return info.param.name; });

// Terms that start with digits, and words of accented or fullwidth letters, are whole words of
// the view beside the Chinese ones; a word with a letter GBK lacks makes no fragments of it.
TEST(Recommended, LatinTermsOfDigitsAndAccentedLettersAreWholeWords) {
    Fixture f({"软件"});
    const auto rows =
        f.recommend("3D软件和5G、4K、2FA。3D 5G 4K 2FA 2024 2024 café naïve café naïve ＡＢＣ abc");
    std::vector<std::pair<std::string, int>> found;
    std::map<std::string, double> density;
    for (const auto& r : rows) {
        found.emplace_back(gbkToUtf8(r.keyword), r.count);
        density[gbkToUtf8(r.keyword)] = r.density;
    }
    EXPECT_EQ(
        found,
        (std::vector<std::pair<std::string, int>>{
            {"3D", 2}, {"5G", 2}, {"4K", 2}, {"2FA", 2}, {"café", 2}, {"ABC", 2}, {"软件", 1}}));
    EXPECT_DOUBLE_EQ(density["café"], 2 * density["3D"]);  // four characters, not five bytes
}

// A keyword of accented or fullwidth letters, as a Latin term folds it, is that term's row.
TEST(Recommended, AKeywordOfAccentedOrFullwidthLettersIsTheTermsRow) {
    Fixture f({"软件"}, {"café", "ＡＢＣ"});
    const auto rows = f.recommend("café的软件 café ＡＢＣ abc ABC");
    std::vector<std::pair<std::string, int>> found;
    for (const auto& r : rows) found.emplace_back(gbkToUtf8(r.keyword), r.count);
    EXPECT_EQ(found,
              (std::vector<std::pair<std::string, int>>{{"café", 2}, {"软件", 1}, {"ＡＢＣ", 1}}));
}

// A Latin term that a lexicon holds as a keyword, in any case, is that keyword's row alone.
TEST(Recommended, ALatinTermThatIsAKeywordIsNoRowOfItsOwn) {
    Fixture f({"软件"}, {"Debian", "apt"});
    const auto rows = f.recommend("Debian的软件 debian APT apt");
    std::vector<std::pair<std::string, int>> found;
    for (const auto& r : rows) found.emplace_back(gbkToUtf8(r.keyword), r.count);
    EXPECT_EQ(found,
              (std::vector<std::pair<std::string, int>>{{"软件", 1}, {"Debian", 1}, {"apt", 1}}));
}

TEST(Recommended, StopWordsAreLeftOutWhateverTheirCase) {
    Fixture f({"可以", "使用", "软件"});
    f.stopWords.add(gbk("可以"));
    f.stopWords.add(gbk("使用"));
    f.stopWords.add("debian");
    EXPECT_TRUE(f.recommend("可以使用，可以。DEBIAN Debian").empty());
    EXPECT_EQ(standaloneOf(f.recommend("可以使用软件")), (std::map<std::string, int>{{"软件", 1}}));
}

// A stop word's plural, and a stop word numbered as a manual's placeholders are, is as generic
// as the stop word; other words ending in s or in digits are not.
TEST(Recommended, LatinStopWordsPluralOrNumberedAreLeftOut) {
    Fixture f({});
    for (const char* w : {"change", "file", "day"}) f.stopWords.add(w);
    std::set<std::string> kept;
    for (const auto& r : f.recommend("changes Changes days days file1 FILE1 file2 file2 ext4 ext4 "
                                     "class class bus bus x86_64 x86_64 4file 4file filer filer"))
        kept.insert(r.keyword);
    EXPECT_EQ(kept, (std::set<std::string>{"ext4", "class", "bus", "x86_64", "4file", "filer"}));
}

// A word of the user's the IDF lacks is a word of their texts: it weighs as the median, where a
// system entry the IDF lacks, a fragment no corpus knows, weighs as the lower quartile.
TEST(Recommended, AUserWordTheIdfLacksWeighsAsTheMedian) {
    Fixture f({"甲甲", "乙乙", "丙丙", "丁丁", "戊戊"}, {"交易量"},
              {{"甲甲", 1}, {"乙乙", 4}, {"丙丙", 8}, {"丁丁", 16}});
    ASSERT_LT(f.idfTable->fallback(), f.idfTable->median());
    std::map<std::string, double> weights;
    for (const auto& r : f.recommend("交易量，交易量，戊戊，戊戊"))
        weights[gbkToUtf8(r.keyword)] = r.weight;
    EXPECT_DOUBLE_EQ(weights.at("交易量"), 2 * f.idfTable->median());
    EXPECT_DOUBLE_EQ(weights.at("戊戊"), 2 * f.idfTable->fallback());
}

TEST(Recommended, DensityIsOccurrencesTimesLengthOverNonBlankCharacters) {
    Fixture f({"软件包", "软件"});
    const auto rows = f.recommend("软件包 软件包\r\n　管理\t");  // 8 characters that are not blank
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].density, 100.0 * 2 * 3 / 8);
    EXPECT_EQ(rows[0].count, 2);
}

// Weight is standalone count x IDF; ties go by count, then by the extraction's order (system
// list order, then user list order), and Latin terms after lexicon keywords.
TEST(Recommended, RanksByWeightThenCountThenExtractionOrder) {
    Fixture f({"乙乙", "甲甲", "丙丙", "丁丁"}, {"戊戊"});
    const IdfTable idf =
        IdfTable::parse("甲甲 3\n乙乙 2\n丙丙 2\n丁丁 1\n戊戊 2\nab 2\nzz 0.5\n", "test");
    f.idf = &idf;
    // 甲甲 2 x 3 = 6; 乙乙, 丙丙, 戊戊, ab: 3 x 2 = 6; 丁丁 6 x 1 = 6, the highest count.
    const char* article =
        "甲甲，甲甲，乙乙，乙乙，乙乙，丙丙，丙丙，丙丙，戊戊，戊戊，戊戊，"
        "丁丁，丁丁，丁丁，丁丁，丁丁，丁丁 ab ab ab";
    const auto rows = f.recommend(article);
    std::vector<std::string> order;
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(r.weight, 6.0) << gbkToUtf8(r.keyword);
        order.push_back(gbkToUtf8(r.keyword));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"丁丁", "乙乙", "丙丙", "戊戊", "ab", "甲甲"}));
    const auto top = f.recommend(article, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(gbkToUtf8(top[1].keyword), "乙乙");
}

// A word whose IDF says it is common everywhere weighs half.
TEST(Recommended, CommonWordsWeighHalf) {
    Fixture f({"甲甲", "乙乙"});
    const IdfTable idf = IdfTable::parse("甲甲 10\n乙乙 10\n丙丙 10\n丁丁 10\n戊戊 4\n", "test");
    f.idf = &idf;
    const auto rows = f.recommend("甲甲，乙乙");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].weight, 10.0);
    Fixture common({"戊戊"});
    common.idf = &idf;
    const auto commonRows = common.recommend("戊戊");
    ASSERT_EQ(commonRows.size(), 1u);
    EXPECT_DOUBLE_EQ(commonRows[0].weight, 2.0);
}

// The built-in stop words hold the words of documents and interfaces.
TEST(Recommended, BuiltInStopWordsHoldDocumentWords) {
    for (const char* w : {"显示", "选择", "点击", "参见", "文件", "选项", "file", "Option"})
        EXPECT_TRUE(StopWords::builtIn().contains(gbk(w))) << w;
    EXPECT_FALSE(StopWords::builtIn().contains(gbk("守护进程")));
}

TEST(Recommended, UnknownWordsWeighAsTheLowerQuartileOfKnownOnes) {
    Fixture f({"甲甲", "乙乙", "丙丙", "丁丁", "戊戊"}, {},
              {{"甲甲", 1}, {"乙乙", 2}, {"丙丙", 3}, {"丁丁", 4}});
    EXPECT_FLOAT_EQ(static_cast<float>(f.idfTable->fallback()), 2.0f);
    const auto rows = f.recommend("戊戊 Debian Debian");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].weight, 4.0);  // Debian: 2 x 2
    EXPECT_DOUBLE_EQ(rows[1].weight, 2.0);
}

// Every keyword found, in the extraction's order, merged by text, stop words and fragments too.
TEST(KeywordFigures, AreThoseOfEveryKeywordFound) {
    Fixture f({"软件", "软件包", "可以", "文档"}, {"软件包"});
    f.stopWords.add(gbk("可以"));
    const std::string article = gbk("可以用软件包");
    ResultTable table;
    LexiconHits systemHits, userHits;
    MatchKeyWords(f.system, article, table, systemHits);
    MatchKeyWords(f.user, article, table, userHits);
    std::vector<std::tuple<std::string, int, int, double>> figures;
    for (const RecommendedKeyword& r :
         keywordFigures(article, &systemHits, &userHits, {*f.statistics, *f.idfTable, f.stopWords}))
        figures.emplace_back(gbkToUtf8(r.keyword), r.count, r.standalone, r.density);
    EXPECT_EQ(figures, (std::vector<std::tuple<std::string, int, int, double>>{
                           {"软件", 1, 0, 100.0 * 2 / 6},
                           {"软件包", 1, 1, 100.0 * 3 / 6},
                           {"可以", 1, 1, 100.0 * 2 / 6}}));
}

// A word of both lexicons is one row, weighed by the system's IDF, also where the user lexicon
// holds a shorter word at the same place: hits there come shortest first.
TEST(Recommended, AWordOfBothLexiconsIsOneRowBehindAShorterUserWord) {
    Fixture f({"软件", "软件包", "管理", "文档"}, {"软件", "软件包"},
              {{"软件", 1.0f}, {"软件包", 9.0f}, {"管理", 1.0f}, {"文档", 1.0f}});
    std::vector<std::tuple<std::string, int, int, double>> rows;
    for (const RecommendedKeyword& r : f.recommend("软件包"))
        rows.emplace_back(gbkToUtf8(r.keyword), r.count, r.standalone, r.weight);
    EXPECT_EQ(rows,
              (std::vector<std::tuple<std::string, int, int, double>>{{"软件包", 1, 1, 9.0}}));
}

// The tables a call keeps for the next one on its thread hold nothing of a lexicon the next
// call has not: a view without the user lexicon after one with it is the view on its own.
TEST(Recommended, WithoutTheUserLexiconAfterAViewWithIt) {
    // 二进 is no word of the system's, 二 and 进制 are more probable: as a user word it would
    // be one.
    Fixture f({"二进", "进制"}, {"软件"});
    const std::string article = gbk("二进制");
    auto systemOnly = [&] {
        ResultTable table;
        LexiconHits hits;
        MatchKeyWords(f.system, article, table, hits);
        return standaloneOf(
            recommendKeywords(article, &hits, nullptr, {*f.statistics, *f.idfTable, f.stopWords}));
    };
    EXPECT_EQ(systemOnly(), (std::map<std::string, int>{{"进制", 1}}));
    f.recommend("软件");
    EXPECT_EQ(systemOnly(), (std::map<std::string, int>{{"进制", 1}}));
}

TEST(Recommended, UserLexiconAlone) {
    Fixture f({}, {"软件包"});
    ResultTable table;
    LexiconHits hits;
    const std::string article = gbk("软件包软件包");
    MatchKeyWords(f.user, article, table, hits);
    const auto rows =
        recommendKeywords(article, nullptr, &hits, {*f.statistics, *f.idfTable, f.stopWords});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].standalone, 2);
}

// Long articles are worked on in pieces at once, and their characters may be read before:
// the view is the same as worked on whole.
// Random words of the built-in lexicon and of a user lexicon that shares some of them, Latin
// terms, blanks and punctuation, with a Latin term across the article's middle.
TEST(Recommended, InPiecesIsTheSameAsOnOneThread) {
    LexiconList system;
    loadSystemLexicon(system);
    std::mt19937 random(5);
    std::vector<std::string> userWords;
    for (int n = 0; n < 300; ++n) {
        userWords.emplace_back(system.entry(static_cast<int32_t>(random() % system.count())));
    }
    // Words of the user's inside Latin terms, which the terms' ASCII runs must outweigh.
    for (const char* w : {"软件", "一个新词", "pt", "ebia", "dpk", "86", "C+"})
        userWords.push_back(gbk(w));
    LexiconList user;
    user.assign(userWords);
    StopWords stopWords = StopWords::builtIn();
    stopWords.add(gbk("Debian"));
    const KeywordModel model{WordStatistics::builtIn(), IdfTable::builtIn(), stopWords};
    std::vector<std::string> latin = {"apt-get", "Debian", "DEBIAN", "x86_64", "v2.0",
                                      "a",       "C++",    "_init",  "dpkg"};
    // And hundreds more, some in two spellings: enough for their rows to be made in parts.
    for (int n = 0; n < 600; ++n)
        latin.push_back((n % 3 == 0 ? "Lib" : "lib") + std::to_string(n % 400));
    const std::vector<std::string> between = {"", "", "", " ", gbk("，"), gbk("　"), "\n"};
    auto randomText = [&](size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            const unsigned pick = random() % 20;
            if (pick == 0) {
                text += latin[random() % latin.size()];
            } else if (pick == 1) {
                text += userWords[random() % userWords.size()];
            } else {
                text += system.entry(static_cast<int32_t>(random() % system.count()));
            }
            text += between[random() % between.size()];
        }
        return text;
    };
    auto row = [](const RecommendedKeyword& r) {
        return std::tuple(r.keyword, r.count, r.standalone, r.density, r.weight);
    };
    for (const size_t bytes : {size_t{300'000}, size_t{1'000'000}}) {
        const std::string article =
            randomText(bytes / 2) + "apt-get" + std::string(40, 'z') + randomText(bytes / 2);
        ResultTable table;
        LexiconHits systemHits, userHits;
        MatchKeyWords(system, article, table, systemHits);
        MatchKeyWords(user, article, table, userHits);
        // On one thread; in pieces, as many as machines of 2, 5 and 16 cores make; and with the
        // characters read beforehand.
        const ArticleCharacters characters(article);
        const auto oneFigures = keywordFigures(article, &systemHits, &userHits, model, false);
        for (const size_t cores : {2, 5, 16}) {
            const SplitAsIfCores split(cores);
            for (const size_t top : {size_t{0}, size_t{20}, size_t{700}}) {
                const auto one =
                    recommendKeywords(article, &systemHits, &userHits, model, top, false);
                for (const ArticleCharacters* read :
                     {static_cast<const ArticleCharacters*>(nullptr), &characters}) {
                    const auto two =
                        recommendKeywords(article, &systemHits, &userHits, model, top, true, read);
                    ASSERT_EQ(one.size(), two.size()) << bytes << " bytes, top " << top;
                    for (size_t i = 0; i < one.size(); ++i)
                        ASSERT_EQ(row(one[i]), row(two[i]))
                            << bytes << " bytes, top " << top << ", row " << i << ", " << cores
                            << " cores";
                }
            }
            for (const ArticleCharacters* read :
                 {static_cast<const ArticleCharacters*>(nullptr), &characters}) {
                const auto two = keywordFigures(article, &systemHits, &userHits, model, true, read);
                ASSERT_EQ(oneFigures.size(), two.size());
                for (size_t i = 0; i < two.size(); ++i)
                    ASSERT_EQ(row(oneFigures[i]), row(two[i]))
                        << "figure " << i << ", " << cores << " cores";
            }
        }
    }
}

// The figures are written as printf's %.3f and %.2f wrote them in the C locale, which files
// written before hold: ties to even, and the same digits for any value.
TEST(RecommendedFigures, AreWrittenAsFixedDecimals) {
    const std::vector<std::tuple<double, std::string, std::string>> cases = {
        {0, "0.000", "0.00"},       {0.125, "0.125", "0.12"},  // ties, exact in binary
        {0.375, "0.375", "0.38"},   {0.0625, "0.062", "0.06"},
        {2.675, "2.675", "2.67"},  // just below 2.675 in binary
        {100, "100.000", "100.00"}, {1e20, "100000000000000000000.000", "100000000000000000000.00"},
    };
    for (const auto& [value, density, weight] : cases) {
        EXPECT_EQ(formatDensity(value), density) << value;
        EXPECT_EQ(formatWeight(value), weight) << value;
    }
    std::mt19937_64 random(3);
    char text[512];
    for (int n = 0; n < 20000; ++n) {
        const double value = std::ldexp(static_cast<double>(random() >> 11), -52) *
                             std::pow(10.0, static_cast<double>(random() % 24) - 8);
        std::snprintf(text, sizeof text, "%.3f", value);
        ASSERT_EQ(formatDensity(value), text);
        std::snprintf(text, sizeof text, "%.2f", value);
        ASSERT_EQ(formatWeight(value), text);
    }
}

// The built-in data: loaded whole, made for the built-in lexicon, and refused with another.
TEST(BuiltInKeywordData, FitsTheBuiltInLexicon) {
    LexiconList lexicon;
    loadSystemLexicon(lexicon);
    const WordStatistics& statistics = WordStatistics::builtIn();
    ASSERT_EQ(statistics.entryCount(), static_cast<size_t>(lexicon.count()));
    EXPECT_EQ(statistics.total(), kTotal);
    std::map<std::string, uint32_t> found;
    for (int32_t e = 0; e < lexicon.count(); ++e) {
        const std::string word = gbkToUtf8(lexicon.entry(e));
        if (word == "软件包" || word == "表达式" || word == "公钥")
            found[word] = statistics.entryFrequency(e);
    }
    EXPECT_EQ(found,
              (std::map<std::string, uint32_t>{{"软件包", 41}, {"表达式", 144}, {"公钥", 0}}));
    EXPECT_GT(statistics.characterLogProbability(codeOf(gbk("的"))),
              statistics.logProbabilityOf(1));
    EXPECT_GT(IdfTable::builtIn().fallback(), 8.0);
    EXPECT_LT(IdfTable::builtIn().fallback(), 12.0);

    const StopWords& stop = StopWords::builtIn();
    for (const char* w :
         {"可以", "一个", "这个", "它们", "如何", "使用", "需要", "如果", "三个", "the"})
        EXPECT_TRUE(stop.contains(gbk(w))) << w;
    for (const char* w : {"软件", "软件包", "服务器", "零部件", "首页", "Debian"})
        EXPECT_FALSE(stop.contains(gbk(w))) << w;
}

TEST(BuiltInKeywordData, RefusesAnotherLexiconAndDamage) {
    const auto resource = findResource("f3", "wordstats");
    const auto lexicon = systemLexiconResource();
    const std::vector<unsigned char> other(lexicon.begin(), lexicon.end() - 1);
    EXPECT_THROW(
        {
            try {
                WordStatistics::fromResource(resource, other);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Resource F3 does not belong to the system lexicon");
                throw;
            }
        },
        Error);
    EXPECT_THROW(WordStatistics::fromResource(resource.first(resource.size() - 4), lexicon), Error);
    EXPECT_THROW(WordStatistics::fromResource(resource.first(16), lexicon), Error);
}

}  // namespace
}  // namespace lumrask
