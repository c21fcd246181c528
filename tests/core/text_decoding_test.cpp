// Reading articles and user lexicons in GBK, UTF-8 and UTF-16.

#include "text/text_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/user_lexicon_file.h"
#include "text/gbk.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

using namespace std::string_literals;

// Feeds hand-built bytes to encoding detection, article conversion and lexicon loading, and
// compares what comes out with GBK written as bytes. Detection must report the encoding together
// with what is wrong in the text and where. The two consumers treat characters without a GBK form
// differently: an article gets a question mark, a lexicon loses the whole line. Most checks are
// tables: a struct describes a row, a parameterized test body checks one row, and the
// instantiations below it supply the rows. Large articles have a test of their own, which builds
// its input in loops.
const std::string kZhongUtf8 = "\xE4\xB8\xAD";  // 中
// Not valid UTF-8: D6 announces a two-byte character, and D0 is not a continuation byte. That is
// what lets detection tell it from kZhongUtf8.
const std::string kZhongGbk = "\xD6\xD0";
const std::string kEmojiUtf8 = "\xF0\x9F\x98\x80";  // no GBK form

// Works on code units, not characters, so a lone surrogate passes through unchanged and a row can
// hold broken UTF-16.
std::string utf16le(const std::u16string& s, bool bom = true) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char16_t c : s) {
        // Low byte first: U+4E2D becomes 2D 4E.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string utf16be(const std::u16string& s, bool bom = true) {
    std::string out = bom ? "\xFE\xFF" : "";
    for (char16_t c : s) {
        // High byte first: U+4E2D becomes 4E 2D.
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One input and the reading it must give. The defaults describe a plain one, with nothing bad, no
// zero bytes and the encoding left to detection, so a row spells out what differs. Rows fill the
// fields by position; a field added in the middle would shift their values.
struct DetectCase {
    // Becomes part of the gtest name, so it must be unique within its set and consist of letters
    // and digits, without spaces.
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    // Counts bad sequences: E4 B8 at the end of the text is one, a character cut short, while C0
    // AF is two, since C0 can start no character. The single byte left over at the end of UTF-16
    // text counts as one.
    size_t invalid = 0;
    // Byte offset in the file, the mark included: in FF FE 61 00 00 D8 the lone surrogate is at 4.
    // It is 0 when nothing is bad and also when the first byte is, so it has a meaning only
    // together with invalid.
    size_t firstInvalid = 0;
    // Set whenever UTF-16 is read without a byte order mark, whether the bytes gave it away or the
    // caller chose UTF-16.
    bool unmarkedUtf16 = false;
    // Concerns text read as UTF-8 here. The UTF-16 rows expect false although "k" is 6B 00 in
    // them, because zero bytes are ordinary there.
    bool zeroBytes = false;
    // Choosing UTF-16 does not fix the byte order: with the mark FE FF the row expects big-endian,
    // and without a mark little-endian.
    EncodingChoice choice = EncodingChoice::Auto;
};

// Empty, because a row carries all that the test needs. The class ties one test body to two sets
// of rows, Cases and WithoutAMark, whose prefixes must differ since gtest builds the test names
// from them.
class DetectEncoding : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectEncoding, ReadsTheMarkOrTheBytes) {
    const DetectCase& c = GetParam();
    const TextReading reading = detectEncoding(c.bytes, c.choice);
    // Compares names instead of enum values, so that a failure prints a readable encoding.
    EXPECT_EQ(encodingName(reading.encoding), std::string(encodingName(c.encoding)));
    EXPECT_EQ(reading.invalid, c.invalid);
    // A worked row, Utf16WithAnOddUnitTooMany, read as GBK: the 2000 bytes of 01 02 and the 0C
    // after them are valid single bytes, so the first bad byte is the FF at 2001, and the 8999 FF
    // bytes make up the count.
    EXPECT_EQ(reading.firstInvalid, c.firstInvalid);
    EXPECT_EQ(reading.unmarkedUtf16, c.unmarkedUtf16);
    EXPECT_EQ(reading.zeroBytes, c.zeroBytes);
}

// Static initialization follows the order of definition within a source file, so this must stay
// below kZhongUtf8. Its length is why a bad byte placed right after it is expected at offset 60.
const std::string kZhongWen20 = times(20, kZhongUtf8);  // 60 bytes
// C2 A1 and C6 BD are each a lead byte with its continuation byte, so the bytes alone cannot show
// that GBK was meant. Detection answers UTF-8, and only an explicit choice gives GBK.
const std::string kLongPlain = "\xC2\xA1\xC6\xBD";      // 隆平 in GBK, and valid UTF-8 ("¡ƽ")

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectEncoding,
    testing::Values(
        DetectCase{"Empty", "", TextEncoding::Utf8},
        DetectCase{"Ascii", "abc\r\n", TextEncoding::Utf8},
        DetectCase{"Utf8", kZhongUtf8 + "a", TextEncoding::Utf8},
        DetectCase{"Utf8Bom", "\xEF\xBB\xBF" + kZhongUtf8, TextEncoding::Utf8},
        DetectCase{"Utf16LE", utf16le(u"中"), TextEncoding::Utf16LE},
        DetectCase{"Utf16BE", utf16be(u"中"), TextEncoding::Utf16BE},
        DetectCase{"Gbk", kZhongGbk + "\xCE\xC4", TextEncoding::Gbk},
        DetectCase{"CutUtf8IsGbk", "a\xE4\xB8", TextEncoding::Gbk},
        DetectCase{"OverlongIsGbk", "\xC0\xAF", TextEncoding::Gbk},
        DetectCase{"SurrogateIsGbk", "\xED\xA0\x80", TextEncoding::Gbk},
        DetectCase{"Utf16WithoutBomIsNotUtf16", utf16le(u"文", false), TextEncoding::Gbk},
        // A few bad sequences among many characters: still UTF-8, the bad ones counted.
        DetectCase{"Utf8WithABadByte", kZhongWen20 + "\xFF" + kZhongWen20, TextEncoding::Utf8, 1,
                   60},
        DetectCase{"Utf8CutShort", kZhongWen20 + "\xE4\xB8", TextEncoding::Utf8, 1, 60},
        DetectCase{"Utf8WithBadBytesHereAndThere",
                   "\xFE" + kZhongWen20 + "\xC0\xAF" + kZhongWen20 + kZhongWen20,
                   TextEncoding::Utf8, 3, 0},
        // One bad sequence for eight characters is the most UTF-8 holds, wherever they stand.
        DetectCase{"Utf8WithItsBadBytesFirst", times(5, "\xFF") + times(40, "\xC2\xA1"),
                   TextEncoding::Utf8, 5, 0},
        DetectCase{"Utf8WithABadByteTooMany", times(6, "\xFF") + times(40, "\xC2\xA1"),
                   TextEncoding::Gbk, 6, 0},
        DetectCase{"NeitherUtf8NorGbk", "a\xFF\xFF" + kZhongGbk, TextEncoding::Gbk, 2, 1},
        DetectCase{"Utf32LE", std::string("\xFF\xFE\0\0\x2D\x4E\0\0", 8), TextEncoding::Utf32LE},
        DetectCase{"Utf32BE", std::string("\0\0\xFE\xFF\0\0\x4E\x2D\0\x11\0\0", 12),
                   TextEncoding::Utf32BE, 1, 8},
        DetectCase{"Utf16LoneSurrogate", utf16le(u"a"s + char16_t(0xD800) + u"b"),
                   TextEncoding::Utf16LE, 1, 4},
        DetectCase{"Utf16CutShort", utf16le(u"ab") + "c", TextEncoding::Utf16LE, 1, 6},
        // Without a mark: ASCII with zero bytes between, Chinese in either byte order.
        DetectCase{"Utf16LEWithoutBom", utf16le(u"keyword\r\n", false), TextEncoding::Utf16LE, 0, 0,
                   true},
        DetectCase{"Utf16BEWithoutBom", utf16be(u"北京天安门广场", false), TextEncoding::Utf16BE, 0,
                   0, true},
        DetectCase{"Utf16LEChineseWithoutBom", utf16le(u"文章的关键词，", false),
                   TextEncoding::Utf16LE, 0, 0, true},
        DetectCase{"AsciiPairsAreNotUtf16", "abcdefghijklmnop" + kZhongGbk, TextEncoding::Gbk},
        // Nine units in ten that read plainly are the fewest UTF-16 has, however many of the
        // others come first (U+0201 reads plainly in neither order, U+FF0C only in its own).
        DetectCase{"Utf16WithItsOddUnitsFirst", times(1000, "\x01\x02") + times(9000, "\x0C\xFF"),
                   TextEncoding::Utf16LE, 0, 0, true},
        DetectCase{"Utf16WithAnOddUnitTooMany", times(1000, "\x01\x02") + times(8999, "\x0C\xFF"),
                   TextEncoding::Gbk, 8999, 2001},
        DetectCase{"ZeroBytes", std::string("a\0b", 3), TextEncoding::Utf8, 0, 0, false, true},
        // A chosen encoding.
        DetectCase{"GbkThatIsValidUtf8", kLongPlain, TextEncoding::Utf8},
        DetectCase{"GbkChosen", kLongPlain, TextEncoding::Gbk, 0, 0, false, false,
                   EncodingChoice::Gbk},
        DetectCase{"Utf8ChosenSkipsItsMark",
                   "\xEF\xBB\xBF"
                   "a\xFF",
                   TextEncoding::Utf8, 1, 4, false, false, EncodingChoice::Utf8},
        DetectCase{"Utf16ChosenWithoutMark", utf16le(u"中", false), TextEncoding::Utf16LE, 0, 0,
                   true, false, EncodingChoice::Utf16},
        DetectCase{"Utf16ChosenWithItsMark", utf16be(u"中"), TextEncoding::Utf16BE, 0, 0, false,
                   false, EncodingChoice::Utf16}),
    [](const auto& info) { return info.param.name; });

// Without a mark, valid UTF-8 is not taken for UTF-16 whose characters happen to read plainly
// (’ is E2 80 99, 的 E7 9A 84: pairs of them are CJK units in one order or the other), unless
// one byte lane is zero again and again, as ASCII in UTF-16 is and UTF-8 text never is. Text
// that is not UTF-8 is judged as before.
INSTANTIATE_TEST_SUITE_P(
    WithoutAMark, DetectEncoding,
    testing::Values(
        DetectCase{"EnglishWithCurlyApostrophes", "I don’t know, she can’t say.",
                   TextEncoding::Utf8},
        DetectCase{"EnglishWithCurlyApostrophesAtOddOffsets", "xI don’t know, she can’t say.",
                   TextEncoding::Utf8},
        DetectCase{"EnglishWithLatinLetters", "Café menu: crème brûlée, naïve", TextEncoding::Utf8},
        DetectCase{"MixedLatinAndChinese", "A的B的C的D的", TextEncoding::Utf8},
        DetectCase{"MixedAtOddOffsets", "xA的B的C的D的", TextEncoding::Utf8},
        DetectCase{"ShortMixed", "x的y的", TextEncoding::Utf8},
        DetectCase{"Chinese", "文章的关键词，北京天安门广场", TextEncoding::Utf8},
        DetectCase{"ShortChinese", "的", TextEncoding::Utf8},
        // UTF-8 with a bad byte among enough characters is still UTF-8, not UTF-16 cut short.
        DetectCase{"MixedWithABadByte", times(2, "A的B的C的D的") + "\xFF", TextEncoding::Utf8, 1,
                   32},
        DetectCase{"OneByte", "a", TextEncoding::Utf8},
        DetectCase{"OneGbkLeadByte", "\xD6", TextEncoding::Gbk, 1, 0},
        DetectCase{"GbkStaysGbk", "\xCE\xC4\xD5\xC2\xB5\xC4\xB9\xD8\xBC\xFC\xB4\xCA",
                   TextEncoding::Gbk},  // 文章的关键词
        DetectCase{"ShortGbk", kZhongGbk, TextEncoding::Gbk},
        DetectCase{"Utf16LEEnglish", utf16le(u"keywords of an article", false),
                   TextEncoding::Utf16LE, 0, 0, true},
        DetectCase{"Utf16BEEnglish", utf16be(u"keywords of an article", false),
                   TextEncoding::Utf16BE, 0, 0, true},
        DetectCase{"Utf16LEEnglishCutShort", utf16le(u"keyword\n", false) + "x",
                   TextEncoding::Utf16LE, 1, 16, true},
        DetectCase{"Utf16LEMixed", utf16le(u"Lumrask的关键词", false), TextEncoding::Utf16LE, 0, 0,
                   true},
        DetectCase{"Utf16BEMixed", utf16be(u"Lumrask的关键词", false), TextEncoding::Utf16BE, 0, 0,
                   true},
        DetectCase{"Utf16BEChinese", utf16be(u"文章的关键词，", false), TextEncoding::Utf16BE, 0, 0,
                   true},
        // Too few units to tell: as before, UTF-8 with its zero bytes.
        DetectCase{"ShortUtf16LEEnglish", utf16le(u"ok", false), TextEncoding::Utf8, 0, 0, false,
                   true},
        // Zero bytes in both lanes, or too few of them beside the CJK units, are not enough.
        DetectCase{"ZeroBytesInBothLanes", times(4, std::string("a\0\0b", 4)), TextEncoding::Utf8,
                   0, 0, false, true},
        DetectCase{"TwoZeroBytes", std::string("\0a\0b", 4) + "x的", TextEncoding::Utf8, 0, 0,
                   false, true},
        DetectCase{"ZeroBytesInAThirdOfTheUnits", std::string("\0a\0b\0c\0d", 8) + "A的B的C的D的",
                   TextEncoding::Utf8, 0, 0, false, true}),
    [](const auto& info) { return info.param.name; });

struct ArticleCase {
    const char* name;
    // The raw bytes of the file, with its mark if it has one.
    std::string file;
    // The expected bytes, without a mark: the conversion drops it instead of turning it into a
    // character.
    std::string gbk;
};

class ArticleFileToGbk : public testing::TestWithParam<ArticleCase> {};

TEST_P(ArticleFileToGbk, GivesGbkWithCrLfLineEnds) {
    // Both sides are byte strings, so a line end left unconverted or a stray mark fails the
    // comparison.
    EXPECT_EQ(articleFileToGbk(GetParam().file), GetParam().gbk);
}

// LF, CR and CR LF each become one CR LF, so the first row has three line ends before and after. A
// character without a GBK form gives a single question mark, even one of four UTF-8 bytes, and so
// does a bad UTF-8 byte. GBK input keeps its bytes apart from line ends, which is why a lone lead
// byte at the end stays B0 and is not replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleFileToGbk,
    testing::Values(ArticleCase{"Utf8LineEnds", kZhongUtf8 + "\na\rb\r\nc",
                                kZhongGbk + "\r\na\r\nb\r\nc"},
                    ArticleCase{"Utf8Bom", "\xEF\xBB\xBF" + kZhongUtf8, kZhongGbk},
                    ArticleCase{"Utf16", utf16le(u"中\n文"), kZhongGbk + "\r\n\xCE\xC4"},
                    ArticleCase{"NoGbkFormBecomesQuestionMark", "a" + kEmojiUtf8 + "b", "a?b"},
                    ArticleCase{"EuroSign", "\xE2\x82\xAC", "\x80"},
                    ArticleCase{"GbkKeepsItsBytes",
                                kZhongGbk + "\n\xB0"
                                            "a\r",
                                kZhongGbk + "\r\n\xB0"
                                            "a\r\n"},
                    ArticleCase{"LoneLeadByteStays", "a\xB0", "a\xB0"},
                    ArticleCase{"Utf8BadBytesBecomeQuestionMarks",
                                kZhongWen20 +
                                    "\xFF"
                                    "a" +
                                    kZhongWen20,
                                times(20, kZhongGbk) + "?a" + times(20, kZhongGbk)},
                    ArticleCase{"Utf16WithoutBom", utf16le(u"ab\n中文", false),
                                "ab\r\n" + kZhongGbk + "\xCE\xC4"},
                    ArticleCase{"Utf32", std::string("\xFF\xFE\0\0\x2D\x4E\0\0\n\0\0\0", 12),
                                kZhongGbk + "\r\n"}),
    [](const auto& info) { return info.param.name; });

// Articles larger than the chunks they are converted in, in their own buffer: characters and
// surrogate pairs that straddle a chunk's end, and line ends that make the text grow (into the
// room a file is read with, or into a new buffer when there is none). The desktop's conversion
// of the whole text at once tells what they must give.
TEST(LargeArticleFileToGbk, GivesWhatTheWholeTextGives) {
    // The odd number of units shifts the pattern against a power-of-two boundary with each repeat,
    // so different characters, and the halves of the surrogate pair, come to stand there. The four
    // control characters are three line ends, LF, CR LF and CR, and come out as 6 bytes.
    const std::u16string unit = u"中a\U0001F600\n\r\n\rb€·文字";  // 13 units, 27 UTF-8 bytes
    std::u16string text;
    while (text.size() < (size_t{3} << 20)) text += unit;
    const QString whole = QString::fromStdU16String(text);
    const std::string expected = articleToGbk(whole);
    const std::string utf8 = whole.toStdString();
    // Changes the capacity and not the size. Twice the size is enough for GBK input, where the
    // fastest growth is a lone CR or LF becoming two bytes.
    const auto withRoom = [](std::string bytes) {
        bytes.reserve(bytes.size() * 2);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string file;
    };
    // The range-for keeps the temporary vector alive until the loop ends, so c stays valid. The
    // row with the odd start puts two letters before the text, which moves each later character by
    // two bytes against the chunk ends.
    for (const Case& c : std::vector<Case>{
             {"UTF-8", utf8},
             {"UTF-8 with room to grow", withRoom(utf8)},
             {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8},
             {"UTF-8 after an odd start",
              "\xEF\xBB\xBF"
              "ab" +
                  utf8},
             {"UTF-16LE", utf16le(text)},
             {"UTF-16BE", utf16be(text)},
         }) {
        SCOPED_TRACE(c.name);
        const std::string got = articleFileToGbk(c.file);
        // Chosen by the end of the row's name, so renaming that row means changing this line. The
        // letters "ab" come out as two bytes that the expected text does not have.
        const size_t skip = std::string_view(c.name).ends_with("odd start") ? 2 : 0;
        // Checked apart from the content because the comparison below prints no details; a wrong
        // size at least shows how many bytes were lost or added.
        EXPECT_EQ(got.size(), expected.size() + skip);
        EXPECT_TRUE(got.substr(skip) == expected);  // not printed: megabytes
    }

    std::string gbk;
    std::string gbkExpected;
    // Input and expectation grow in step. Each 7 bytes become 9: the LF and the last CR gain a
    // byte each, while the CR LF stays. The last CR is followed by D6 or by the end of the text,
    // so it stands alone.
    while (gbk.size() < (size_t{3} << 20)) {
        gbk += kZhongGbk + "\na\r\n\r";
        gbkExpected += kZhongGbk + "\r\na\r\n\r\n";
    }
    // The output is longer than the input here, so a conversion within one buffer must not write
    // over bytes it has yet to read.
    EXPECT_TRUE(articleFileToGbk(gbk) == gbkExpected);
    // The temporary is passed on directly, without a named copy that could lose the spare
    // capacity.
    EXPECT_TRUE(articleFileToGbk(withRoom(gbk)) == gbkExpected);
}

TEST(Gbk, DecodingKeepsALoneLeadByteVisible) {
    // Two characters: "a" and something in place of the lead byte. Dropping that byte silently
    // would give 1.
    EXPECT_EQ(decodeGbk("a\xB0").size(), 2);
    EXPECT_EQ(gbkToUtf8(kZhongGbk), kZhongUtf8);
}

// Copies the entries into strings of their own, in list order, so that a whole list can be
// compared with a row at once.
std::vector<std::string> entriesOf(const LexiconList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) out.emplace_back(list.entry(i));
    return out;
}

struct UserLexiconCase {
    const char* name;
    std::string file;
    std::vector<std::string> entries;
    // Counts lines, not characters: a line with one bad byte or one character without a GBK form
    // is left out whole and counts once.
    int32_t leftOut;
    // Counted from 1 over the lines of the file, empty ones included; 0 when no line was left out.
    int32_t firstLeftOutLine;
};

class UserLexiconText : public testing::TestWithParam<UserLexiconCase> {};

TEST_P(UserLexiconText, KeepsItsLinesAsGbkEntries) {
    const UserLexiconCase& c = GetParam();
    LexiconList list;
    const UserLexiconLoad load = loadUserLexiconText(list, c.file);
    // Compares order and number as well as text, so an entry for a line that should be left out
    // fails here too.
    EXPECT_EQ(entriesOf(list), c.entries);
    EXPECT_EQ(load.leftOut, c.leftOut);
    EXPECT_EQ(load.firstLeftOutLine, c.firstLeftOutLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserLexiconText,
    testing::Values(
        UserLexiconCase{"GbkByteForByte",
                        " " + kZhongGbk + "\r\n\r\n\xB0",
                        {" " + kZhongGbk, "", "\xB0"},
                        0,
                        0},
        UserLexiconCase{"Utf8", kZhongUtf8 + "\n a\r\n", {kZhongGbk, " a"}, 0, 0},
        UserLexiconCase{"Utf8BomAndEmptyLine",
                        "\xEF\xBB\xBF"
                        "a\n\nb",
                        {"a", "", "b"},
                        0,
                        0},
        UserLexiconCase{"Utf16", utf16le(u"中\r\n文"), {kZhongGbk, "\xCE\xC4"}, 0, 0},
        UserLexiconCase{
            "Utf16ZeroCharacterEndsTheText", utf16le(u"a\nb"s + u'\0' + u"c"), {"a", "b"}, 0, 0},
        UserLexiconCase{"Utf8WithABadByteLeavesOutItsLine",
                        kZhongWen20 + "\n" + kZhongUtf8 + "\xFF\na",
                        {times(20, kZhongGbk), "a"},
                        1,
                        2},
        UserLexiconCase{"Utf16WithoutBom",
                        utf16le(u"北京\n天安门", false),
                        {"\xB1\xB1\xBE\xA9", "\xCC\xEC\xB0\xB2\xC3\xC5"},
                        0,
                        0},
        UserLexiconCase{"LinesWithoutGbkFormAreLeftOut",
                        "a\n" + kEmojiUtf8 + "\nb\n" + kEmojiUtf8 + "x\n\nc",
                        {"a", "b", "", "c"},
                        2,
                        2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
