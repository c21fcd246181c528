// The embedded system lexicon and the compressed layout it is stored in.

#include "lexicon/system_lexicon.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QString>
#include <QStringList>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/embedded_resource.h"
#include "platform/error.h"
#include "text/gbk.h"

namespace lumrask {
namespace {

std::vector<unsigned char> compressed(const std::string& text, uint32_t sizeField) {
    std::vector<unsigned char> out(4 + compressBound(text.size()));
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(sizeField >> (8 * i));
    uLongf length = out.size() - 4;
    EXPECT_EQ(
        compress(out.data() + 4, &length, reinterpret_cast<const Bytef*>(text.data()), text.size()),
        Z_OK);
    out.resize(4 + length);
    return out;
}

std::string errorOf(std::span<const unsigned char> resource) {
    try {
        inflateLexiconResource(resource);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(CompressedLexicon, SizeFieldEqualToTheText) {
    const std::string text = "ab\r\ncd\r\n";
    LexiconList list;
    loadSystemLexicon(list, compressed(text, text.size()));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(1), "cd");
}

TEST(CompressedLexicon, SmallerSizeFieldCutsTheText) {
    const std::string text = "ab\r\ncdef\r\n";
    LexiconList list;
    loadSystemLexicon(list, compressed(text, 5));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(1), "c");
}

TEST(CompressedLexicon, DamagedResourcesFailWithAnError) {
    const std::string text = "ab\r\ncd\r\n";
    auto larger = compressed(text, text.size() + 1);
    EXPECT_EQ(errorOf(larger), "Stream read error");

    auto truncated = compressed(text, text.size());
    truncated.resize(truncated.size() - 6);  // the deflate data and the checksum cut short
    EXPECT_EQ(errorOf(truncated), "Stream read error");

    auto broken = compressed(text, text.size());
    broken[4] = 0x12;  // not a zlib header
    EXPECT_EQ(errorOf(broken), "Decompression error");

    const std::vector<unsigned char> tooShort{0x08, 0x00};
    EXPECT_EQ(errorOf(tooShort), "Stream read error");

    // A size field near 4 GiB must not make the loader reserve it.
    auto huge = compressed(text, 0xFFFFFFF0u);
    EXPECT_EQ(errorOf(huge), "Stream read error");
}

TEST(CompressedLexicon, RandomBytesNeverCrash) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes(random() % 200);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        if (bytes.size() > 5 && round % 2 == 0) {  // a valid header makes inflate try harder
            bytes[4] = 0x78;
            bytes[5] = 0x9C;
        }
        try {
            inflateLexiconResource(bytes);
        } catch (const Error&) {
        }
    }
}

TEST(EmbeddedResources, FoundByNameAndTypeWithoutRegardToCase) {
    EXPECT_EQ(findResource("f1", "keywords").data(), findResource("F1", "KEYWORDS").data());
    EXPECT_THROW(findResource("F9", "KEYWORDS"), Error);
}

// The lexicon compiled into the program keeps the promises its users and the matcher rely on.
TEST(SystemLexicon, IsAWellFormedWordList) {
    const auto resource = systemLexiconResource();
    ASSERT_GT(resource.size(), 6u);
    EXPECT_EQ(resource[4], 0x78);
    EXPECT_EQ(resource[5], 0x9C);
    const LexiconText inflated = inflateLexiconResource(resource);
    const std::string_view text(inflated.data(), inflated.size());
    ASSERT_TRUE(text.ends_with("\r\n"));

    LexiconList list;
    loadSystemLexicon(list);
    size_t crLfs = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) crLfs += text[i] == '\r' && text[i + 1] == '\n';
    EXPECT_EQ(static_cast<size_t>(list.count()), crLfs);
    EXPECT_GE(list.count(), 450000);

    std::set<std::string_view> firstCharacterRuns;
    std::string_view previous;
    for (int32_t i = 0; i < list.count(); ++i) {
        const std::string_view e = list.entry(i);
        ASSERT_GE(e.size(), 3u) << i;
        ASSERT_LE(e.size(), 44u) << i;
        ASSERT_LT(previous, e) << "not sorted, or a duplicate, at " << i;
        // Sorted by bytes, so entries that begin with the same character stand together.
        if (previous.substr(0, 2) != e.substr(0, 2)) {
            ASSERT_TRUE(firstCharacterRuns.insert(e.substr(0, 2)).second) << i;
        }
        previous = e;
    }
    // Every entry is GBK that decodes and encodes back to itself, with two characters or more,
    // one of them Chinese.
    bool lossy = false;
    const QString decoded = decodeGbk(text);
    EXPECT_FALSE(decoded.contains(QChar(0xFFFD)));
    EXPECT_EQ(encodeGbk(decoded, &lossy), text);
    EXPECT_FALSE(lossy);
    for (const QString& line : decoded.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const auto isChinese = [](QChar c) {
            return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) ||
                   (c.unicode() >= 0x3400 && c.unicode() <= 0x4DBF) || c.unicode() == 0x3007;
        };
        ASSERT_GE(line.size(), 2) << line.toStdString();
        ASSERT_TRUE(std::any_of(line.begin(), line.end(), isChinese)) << line.toStdString();
    }
}

// The build's cleaning and folding rules, checked on the lexicon it made: words stay, pieces of
// sentences and unfolded spellings do not.
TEST(SystemLexicon, HoldsWordsInOneSpelling) {
    LexiconList list;
    loadSystemLexicon(list);
    EXPECT_GE(list.count(), 700000);
    std::set<QString> entries;
    for (int32_t i = 0; i < list.count(); ++i) entries.insert(decodeGbk(list.entry(i)));

    const char16_t* const words[] = {
        u"丝毫",     u"万丈",   u"一致",     u"三明治",       u"为了",       u"除了",
        u"目的",     u"有的",   u"似的",     u"的确",         u"安安稳稳",   u"著名",
        u"著作权",   u"显著",   u"卓著",     u"抬举",         u"炮台",       u"你们",
        u"处女",     u"隐居",   u"炼金术",   u"区块链",       u"公钥",       u"闭包",
        u"散列",     u"宋江",   u"孔明",     u"王庄村",       u"东华门社区", u"斯瓦希里语",
        u"西里尔文", u"李清照", u"水调歌头", u"罗伯特·德尼罗"};
    for (const char16_t* w : words)
        EXPECT_TRUE(entries.contains(QString::fromUtf16(w))) << QString::fromUtf16(w).toStdString();

    const char16_t* const notWords[] = {u"三百万年",
                                        u"四五十条",
                                        u"六英寸",
                                        u"第四十三章",
                                        u"宋江行",
                                        u"孔明劝",
                                        u"令狐冲愈",
                                        u"只镀",
                                        u"当时车",
                                        u"取之",
                                        u"喂他吃",
                                        u"务器",
                                        u"据库",
                                        u"该软件",
                                        u"做到了",
                                        u"原有的",
                                        u"的花海",
                                        u"安安全全",
                                        u"半半路路",
                                        u"着名",
                                        u"着作权",
                                        u"显着",
                                        u"卓着",
                                        u"擡举",
                                        u"妳们",
                                        u"処女",
                                        u"隠居",
                                        u"錬金术",
                                        u"软件社区",
                                        u"回家村",
                                        u"东华门社区居委会",
                                        u"罗伯特德尼罗"};
    for (const char16_t* w : notWords)
        EXPECT_FALSE(entries.contains(QString::fromUtf16(w)))
            << QString::fromUtf16(w).toStdString();

    // One form for a foreign name: with "·", never "．" nor without the dot.
    for (const QString& e : entries) {
        ASSERT_FALSE(e.contains(QChar(0xFF0E))) << e.toStdString();
        if (e.contains(QChar(0x00B7))) {
            ASSERT_FALSE(entries.contains(QString(e).remove(QChar(0x00B7)))) << e.toStdString();
        }
    }
}

}  // namespace
}  // namespace lumrask
