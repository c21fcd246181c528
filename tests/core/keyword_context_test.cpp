// Finding a keyword's occurrences for its context lines, and where they stand in the editor's
// text: checked by hand-worked cases, against the plain reference matcher and against the
// converter the article is made with.

#include "extract/keyword_context.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "support/reference.h"
#include "text/article_positions.h"
#include "text/qt_strings.h"
#include "text/text_decoding.h"

namespace lumrask {
namespace {

using namespace std::string_literals;

// These are GBK bytes, two to a character, so in the spans below a Chinese character moves the
// byte offset by 2 and the character offset by 1.
const std::string kZhong = "\xD6\xD0";  // 中
const std::string kWen = "\xCE\xC4";    // 文
const std::string kFen = "\xB7\xD7";    // 纷
const std::string kZhui = "\xD7\xB7";   // 追, the bytes across the seam of 纷纷
const std::string kDe = "\xB5\xC4";     // 的
// Half a character. At the end of an article it stands as a character of its own; anywhere else it
// takes the byte after it.
const std::string kLeadByte = "\xB0";   // the first byte of 啊
const std::string kA = "\xB0\xA1";      // 啊

std::string times(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// {byteBegin, byteEnd, charBegin, charEnd} of each occurrence.
using Spans = std::vector<std::vector<size_t>>;

// The spans are half open and listed in the order the occurrences start, since the test compares
// the lists as they are.
struct OccurrenceCase {
    const char* name;
    std::string article;
    std::string keyword;
    Spans spans;
};

class KeywordOccurrences : public testing::TestWithParam<OccurrenceCase> {};

// Each case is checked twice: the positions against those worked out by hand, and their number
// against the reference matcher's count for the same keyword.
TEST_P(KeywordOccurrences, StartWhereACharacterStartsAndCoverWholeCharacters) {
    const OccurrenceCase& c = GetParam();
    Spans spans;
    for (const KeywordOccurrence& at : findKeywordOccurrences(c.article, c.keyword)) {
        spans.push_back({at.byteBegin, at.byteEnd, at.charBegin, at.charEnd});
    }
    EXPECT_EQ(spans, c.spans);
    const auto counted = reference::match({c.keyword}, c.article);
    // The matcher may return no entry at all for a keyword, which is taken as a count of zero.
    // Reading the first entry without this check would go past the end of an empty list.
    EXPECT_EQ(spans.size(), counted.empty() ? 0 : static_cast<size_t>(counted[0].second))
        << "the matcher counts otherwise";
}

// In the first case 中文a中文 is 9 bytes and 5 characters, so the second occurrence is bytes 5 to 9
// and characters 3 to 5. A keyword ending in a lone lead byte matches two bytes of "a啊b", but its
// span runs to byte 3 to take in all of 啊. After a lead byte even an "a" is a second half, so of
// the two only the one at byte 2 is found, as character 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordOccurrences,
    testing::Values(
        OccurrenceCase{"AtTheVeryStartAndTheVeryEnd",
                       kZhong + kWen + "a" + kZhong + kWen,
                       kZhong + kWen,
                       {{0, 4, 0, 2}, {5, 9, 3, 5}}},
        OccurrenceCase{"Overlapping", "aaaa", "aa", {{0, 2, 0, 2}, {1, 3, 1, 3}, {2, 4, 2, 4}}},
        OccurrenceCase{
            "OverlappingDoubleBytes", times(kFen, 3), kFen + kFen, {{0, 4, 0, 2}, {2, 6, 1, 3}}},
        OccurrenceCase{"NotInsideACharacter", times(kFen, 3), kZhui, {}},
        OccurrenceCase{"TheWholeArticle", kZhong, kZhong, {{0, 2, 0, 1}}},
        OccurrenceCase{"LongerThanTheArticle", "ab", "abc", {}},
        OccurrenceCase{"EmptyKeyword", "abc", "", {}},
        OccurrenceCase{"NotFound", kZhong + kWen, kDe, {}},
        OccurrenceCase{"CrLfIsTwoCharacters", "a\r\n" + kZhong, kZhong, {{3, 5, 3, 4}}},
        OccurrenceCase{"ALoneLeadByteEndingTheArticle", "a" + kLeadByte, kLeadByte, {{1, 2, 1, 2}}},
        OccurrenceCase{
            "EndingInsideACharacterCoversIt", "a" + kA + "b", "a" + kLeadByte, {{0, 3, 0, 2}}},
        OccurrenceCase{"ALeadByteTakesAnyNextByte", kLeadByte + "a" + "a", "a", {{2, 3, 1, 2}}},
        OccurrenceCase{"ZeroBytes", "a\0a"s, "a", {{0, 1, 0, 1}, {2, 3, 2, 3}}}),
    [](const auto& info) { return info.param.name; });

// The expected line has three parts: the text before the keyword, the keyword as the article has
// it, and the text after.
struct ContextCase {
    const char* name;
    std::string article;
    std::string keyword;
    KeywordContextLine first;  // the first occurrence's line
};

class KeywordContextLines : public testing::TestWithParam<ContextCase> {};

TEST_P(KeywordContextLines, CutFifteenCharactersEitherSide) {
    const ContextCase& c = GetParam();
    const auto found = findKeywordOccurrences(c.article, c.keyword);
    // Stops the test here when nothing is found, since the next line reads the first element.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(keywordContextLine(c.article, found[0]), c.first);
}

// The fifteen are characters, not bytes: of the 20 digits and letters before 中 the first five go,
// while 15 double-byte characters are 30 bytes. CR LF becomes one space although it is two
// characters, so "x\r\ny\rz\n" gives "x y z ". Near an end of the article the part is simply
// shorter, down to empty. The middle part can be longer than the keyword, when that ends inside a
// character.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordContextLines,
    testing::Values(ContextCase{"SingleBytes",
                                "0123456789abcdefghij" + kZhong + "ABCDEFGHIJKLMNOPQRST",
                                kZhong,
                                {"56789abcdefghij", kZhong, "ABCDEFGHIJKLMNO"}},
                    ContextCase{"DoubleBytes",
                                times(kDe, 20) + kZhong + times(kWen, 20),
                                kZhong,
                                {times(kDe, 15), kZhong, times(kWen, 15)}},
                    // Stepping back a byte at a time would take 纷纷's middle bytes for 追.
                    ContextCase{"BackOverBytesThatLookLikeLeadBytes",
                                "a" + times(kFen, 16) + "x",
                                "x",
                                {times(kFen, 15), "x", ""}},
                    ContextCase{
                        "NearTheStartAndTheEnd", "a" + kZhong + "b", kZhong, {"a", kZhong, "b"}},
                    ContextCase{"AtTheVeryStartAndTheVeryEnd", kZhong, kZhong, {"", kZhong, ""}},
                    ContextCase{"LineEndsAndTabsAsSpaces",
                                "x\r\ny\rz\n" + kZhong + "\tw\x01",
                                kZhong,
                                {"x y z ", kZhong, " w "}},
                    ContextCase{"ALoneLeadByteAtTheEnd",
                                kZhong + "a" + kLeadByte,
                                kZhong,
                                {"", kZhong, "a" + kLeadByte}},
                    ContextCase{"TheWholeCharacterAKeywordEndsIn",
                                "a" + kA + "b",
                                "a" + kLeadByte,
                                {"", "a" + kA, "b"}}),
    [](const auto& info) { return info.param.name; });

// Other occurrences of the keyword show up in a line's context as ordinary text, and neighbours
// that touch each still get a line.
TEST(KeywordContextLines, EveryOccurrenceHasItsOwnContext) {
    const std::string article = "ab" + kZhong + "cd" + kZhong + kZhong;
    std::vector<KeywordContextLine> lines;
    for (const KeywordOccurrence& at : findKeywordOccurrences(article, kZhong)) {
        lines.push_back(keywordContextLine(article, at));
    }
    EXPECT_EQ(lines,
              (std::vector<KeywordContextLine>{{"ab", kZhong, "cd" + kZhong + kZhong},
                                               {"ab" + kZhong + "cd", kZhong, kZhong},
                                               {"ab" + kZhong + "cd" + kZhong, kZhong, ""}}));
}

// Positions count UTF-16 units of the text, while their index counts characters of the GBK
// article. The two drift apart at line ends, surrogate pairs and characters the converter drops.
struct PositionCase {
    const char* name;
    QString text;
    // The text position of each character of the article, and of the article's end.
    std::vector<qsizetype> positions;
    // Where the characters before each end; the positions when left empty.
    std::vector<qsizetype> ends = {};
};

class ArticlePositionCases : public testing::TestWithParam<PositionCase> {};

TEST_P(ArticlePositionCases, GiveEachCharactersPlaceInTheText) {
    const PositionCase& c = GetParam();
    // The characters are counted in the article as the converter really makes it, so a case whose
    // list no longer fits the converter fails on the next line with its own message.
    const size_t characters = reference::characterStarts(articleToGbk(c.text)).size();
    ASSERT_EQ(characters + 1, c.positions.size()) << "the article has other characters";
    const ArticlePositions positions(c.text);
    std::vector<qsizetype> starts, ends;
    // The loop includes the index just past the last character, which stands for the article's
    // end.
    for (size_t k = 0; k <= characters; ++k) {
        starts.push_back(positions.textPosition(k));
        ends.push_back(positions.textEnd(k));
    }
    EXPECT_EQ(starts, c.positions);
    EXPECT_EQ(ends, c.ends.empty() ? c.positions : c.ends);
    // An index beyond the article is allowed: the position becomes the text's length, and the end
    // stays where the last character's is.
    EXPECT_EQ(positions.textPosition(characters + 5), c.text.size());
    EXPECT_EQ(positions.textEnd(characters + 5), ends.back());
}

// Copies the units just as they are, so lone surrogates reach the converter unchanged. The cast
// relies on QChar being a single 16-bit unit.
QString units(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// For "a\nb" the article is a, CR, LF, b: CR stands at 1, and LF shares position 2 with b. Starts
// and ends differ only around dropped characters. With U+FEFF and U+00AD before a and U+200B after
// it, a starts at 2 and ends at 3, while b starts at 4, so a selection of a leaves the invisible
// ones out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticlePositionCases,
    testing::Values(
        PositionCase{"Empty", QString(), {0}},
        PositionCase{"AsciiAndChinese", QStringLiteral("a中文"), {0, 1, 2, 3}},
        // The article has CR LF where the editor has one "\n".
        PositionCase{"LineFeed", QStringLiteral("a\nb"), {0, 1, 2, 2, 3}},
        PositionCase{"ALoneCarriageReturn", QStringLiteral("a\rb"), {0, 1, 2, 2, 3}},
        PositionCase{"CrLf", QStringLiteral("a\r\nb"), {0, 1, 2, 3, 4}},
        PositionCase{"TwoLineEnds", QStringLiteral("\n\n中"), {0, 1, 1, 2, 2, 3}},
        PositionCase{"BeyondTheBmpIsOneQuestionMark", units(u"a\U0001F600b"), {0, 1, 3, 4}},
        PositionCase{
            "InvisibleCharactersAreLeftOut", units(u"\uFEFF\u00ADa\u200Bb"), {2, 4, 5}, {0, 3, 5}},
        PositionCase{"ALoneHighSurrogateAtTheEndIsLeftOut", units(u"a\xD800"), {0, 2}, {0, 1}},
        PositionCase{"ALoneSurrogateInsideIsAQuestionMark",
                     units(u"\xDC00"
                           u"a"),
                     {0, 1, 2}},
        PositionCase{"TheEuroSignIsOneByte", QStringLiteral("€a"), {0, 1, 2}},
        PositionCase{"AllTogether",
                     units(u"中\n\u200B\U0001F600文"),
                     {0, 1, 2, 3, 5, 6},
                     {0, 1, 2, 2, 5, 6}}),
    [](const auto& info) { return info.param.name; });

// Every character of the BMP as the converter writes it between two letters: the one after it
// must be found where it is.
TEST(ArticlePositions, AgreeWithTheConverterOnEveryBmpCharacter) {
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Line ends are left out because they become two characters of the article, and surrogates
        // because one alone is not a character.
        if (c == '\r' || c == '\n' || (c >= 0xD800 && c < 0xE000)) continue;
        const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        const std::string article = articleToGbk(text);
        // The index of b, whatever became of the character before it: 2 if it was written as one
        // character, 1 if it was dropped. In the text b is at 2 either way.
        const size_t last = reference::characterStarts(article).size() - 1;
        // Makes sure the article still ends with the letter whose position is asked for.
        ASSERT_EQ(article.back(), 'b');
        ASSERT_EQ(ArticlePositions(text).textPosition(last), 2)
            << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

// The way the results window goes: occurrences in the article, shown in the editor's text.
TEST(ArticlePositions, PutEveryOccurrenceOnItsKeywordInTheText) {
    const QString keyword = QStringLiteral("中文");
    for (const QString& text :
         {QStringLiteral("中文在前\n中文中文\n\n后面是中文"),
          units(u"\U0001F600中文\u200B中文\r\n中文"), QStringLiteral("\r\r中文\r\n\n€中文")}) {
        const ArticlePositions positions(text);
        const auto found = findKeywordOccurrences(articleToGbk(text), encodeGbk(keyword));
        // Qt counts the keyword in the text independently, so an occurrence lost or invented by
        // the conversion shows before the positions are compared.
        ASSERT_EQ(found.size(), static_cast<size_t>(text.count(keyword)));
        for (const KeywordOccurrence& at : found) {
            const qsizetype begin = positions.textPosition(at.charBegin);
            // The end must come from textEnd. In the second text 中文 is followed by U+200B: textEnd
            // gives 4, but textPosition would give 5, where the next 中 starts, and the selection
            // would take in the invisible character.
            const qsizetype end = positions.textEnd(at.charEnd);
            EXPECT_EQ(text.mid(begin, end - begin), keyword) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace lumrask
