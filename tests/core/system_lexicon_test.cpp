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

    // Words the cleaning must keep (numerals, particles and reduplications that are words), the
    // folded spellings, and words of each new source.
    const QStringList words = QStringLiteral(
                                  "丝毫 万丈 一致 三明治 为了 除了 目的 有的 似的 的确 安安稳稳 "
                                  "著名 著作权 显著 卓著 抬举 炮台 你们 处女 隐居 炼金术 "
                                  "区块链 公钥 闭包 散列 宋江 孔明 王庄村 东华门社区 斯瓦希里语 "
                                  "西里尔文 李清照 水调歌头 罗伯特·德尼罗")
                                  .split(u' ');
    for (const QString& w : words) EXPECT_TRUE(entries.contains(w)) << w.toStdString();

    // What each rule removes, the spellings the folding replaces, and committees that are not
    // places.
    const QStringList notWords =
        QStringLiteral(
            "三百万年 四五十条 六英寸 第四十三章 宋江行 孔明劝 令狐冲愈 费师弟 只镀 当时车 取之 "
            "喂他吃 务器 据库 该软件 做到了 原有的 的花海 切上去 安安全全 半半路路 着名 着作权 "
            "显着 卓着 擡举 妳们 処女 隠居 錬金术 软件社区 回家村 东华门社区居委会 罗伯特德尼罗")
            .split(u' ');
    for (const QString& w : notWords) EXPECT_FALSE(entries.contains(w)) << w.toStdString();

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
