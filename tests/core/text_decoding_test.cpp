// Reading articles and user lexicons in GBK, UTF-8 and UTF-16.

#include "text/text_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/user_lexicon_file.h"
#include "text/gbk.h"

namespace lumrask {
namespace {

using namespace std::string_literals;

const std::string kZhongUtf8 = "\xE4\xB8\xAD";  // 中
const std::string kZhongGbk = "\xD6\xD0";
const std::string kEmojiUtf8 = "\xF0\x9F\x98\x80";  // no GBK form

std::string utf16le(const std::u16string& s, bool bom = true) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string utf16be(const std::u16string& s) {
    std::string out = "\xFE\xFF";
    for (char16_t c : s) {
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

struct DetectCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
};

class DetectEncoding : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectEncoding, ReadsTheMarkOrTheBytes) {
    EXPECT_EQ(detectEncoding(GetParam().bytes), GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectEncoding,
    testing::Values(DetectCase{"Empty", "", TextEncoding::Utf8},
                    DetectCase{"Ascii", "abc\r\n", TextEncoding::Utf8},
                    DetectCase{"Utf8", kZhongUtf8 + "a", TextEncoding::Utf8},
                    DetectCase{"Utf8Bom", "\xEF\xBB\xBF" + kZhongUtf8, TextEncoding::Utf8},
                    DetectCase{"Utf16LE", utf16le(u"中"), TextEncoding::Utf16LE},
                    DetectCase{"Utf16BE", utf16be(u"中"), TextEncoding::Utf16BE},
                    DetectCase{"Gbk", kZhongGbk + "\xCE\xC4", TextEncoding::Gbk},
                    DetectCase{"CutUtf8IsGbk", "a\xE4\xB8", TextEncoding::Gbk},
                    DetectCase{"OverlongIsGbk", "\xC0\xAF", TextEncoding::Gbk},
                    DetectCase{"SurrogateIsGbk", "\xED\xA0\x80", TextEncoding::Gbk},
                    DetectCase{"Utf16WithoutBomIsNotUtf16", utf16le(u"文", false),
                               TextEncoding::Gbk}),
    [](const auto& info) { return info.param.name; });

struct ArticleCase {
    const char* name;
    std::string file;
    std::string gbk;
};

class ArticleFileToGbk : public testing::TestWithParam<ArticleCase> {};

TEST_P(ArticleFileToGbk, GivesGbkWithCrLfLineEnds) {
    EXPECT_EQ(articleFileToGbk(GetParam().file), GetParam().gbk);
}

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
                    ArticleCase{"LoneLeadByteStays", "a\xB0", "a\xB0"}),
    [](const auto& info) { return info.param.name; });

struct ReplacedCase {
    const char* name;
    std::string file;
    size_t replaced;
};

class DecodeArticleFile : public testing::TestWithParam<ReplacedCase> {};

// The file's own question marks are no replacements, in either byte order.
TEST_P(DecodeArticleFile, CountsTheCharactersGbkCannotHold) {
    const ArticleFileText article = decodeArticleFile(GetParam().file);
    EXPECT_EQ(article.replaced, GetParam().replaced);
    EXPECT_EQ(article.gbk, articleFileToGbk(GetParam().file));
    EXPECT_EQ(article.encoding, detectEncoding(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeArticleFile,
    testing::Values(ReplacedCase{"Utf8AllHeld", "a?" + kZhongUtf8, 0},
                    ReplacedCase{"Utf8", "?" + kEmojiUtf8 + "\xED\x95\x9C?" + kEmojiUtf8, 3},
                    ReplacedCase{"Utf16LE", utf16le(u"?😀한?"), 2},
                    ReplacedCase{"Utf16BE", utf16be(u"?한?"), 1},
                    // A unit with a 0x3F byte (丿, U+4E3F) is no question mark.
                    ReplacedCase{"Utf16LEUnitWithA3FByte", utf16le(u"\u4E3F?"), 0},
                    ReplacedCase{"Utf16BEUnitWithA3FByte", utf16be(u"\u4E3F?"), 0},
                    ReplacedCase{"GbkIsTakenAsItStands", kZhongGbk + "?\xFF\xFF", 0}),
    [](const auto& info) { return info.param.name; });

TEST(Gbk, DecodingKeepsALoneLeadByteVisible) {
    EXPECT_EQ(decodeGbk("a\xB0").size(), 2);
    EXPECT_EQ(gbkToUtf8(kZhongGbk), kZhongUtf8);
}

std::vector<std::string> entriesOf(const LexiconList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) out.emplace_back(list.entry(i));
    return out;
}

struct UserLexiconCase {
    const char* name;
    std::string file;
    std::vector<std::string> entries;
    int32_t leftOut;
    int32_t firstLeftOutLine;
};

class UserLexiconText : public testing::TestWithParam<UserLexiconCase> {};

TEST_P(UserLexiconText, KeepsItsLinesAsGbkEntries) {
    const UserLexiconCase& c = GetParam();
    LexiconList list;
    const UserLexiconLoad load = loadUserLexiconText(list, c.file);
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
        UserLexiconCase{"LinesWithoutGbkFormAreLeftOut",
                        "a\n" + kEmojiUtf8 + "\nb\n" + kEmojiUtf8 + "x\n\nc",
                        {"a", "b", "", "c"},
                        2,
                        2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
