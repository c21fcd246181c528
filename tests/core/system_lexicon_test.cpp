// The embedded system lexicon and the compressed layout it is stored in.

#include "lexicon/system_lexicon.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/embedded_resource.h"
#include "support/lexicon_resource.h"
#include "text/qt_strings.h"

namespace lumrask {
namespace {

using testing_support::compressedLexicon;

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
    loadSystemLexicon(list, compressedLexicon(text, text.size()));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(1), "cd");
}

TEST(CompressedLexicon, SmallerSizeFieldCutsTheText) {
    const std::string text = "ab\r\ncdef\r\n";
    LexiconList list;
    loadSystemLexicon(list, compressedLexicon(text, 5));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(1), "c");
}

TEST(CompressedLexicon, DamagedResourcesFailWithAnError) {
    const std::string text = "ab\r\ncd\r\n";
    auto larger = compressedLexicon(text, text.size() + 1);
    EXPECT_EQ(errorOf(larger), "Stream read error");

    auto truncated = compressedLexicon(text, text.size());
    truncated.resize(truncated.size() - 6);  // the deflate data and the checksum cut short
    EXPECT_EQ(errorOf(truncated), "Stream read error");

    auto broken = compressedLexicon(text, text.size());
    broken[4] = 0x12;  // not a zlib header
    EXPECT_EQ(errorOf(broken), "Decompression error");

    const std::vector<unsigned char> tooShort{0x08, 0x00};
    EXPECT_EQ(errorOf(tooShort), "Stream read error");

    // A size field near 4 GiB must not make the loader reserve it.
    auto huge = compressedLexicon(text, 0xFFFFFFF0u);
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
    // Hundreds of thousands of words: the sources' 469,000 less the fragments, numbers with
    // measure words and the lone entries of fragment lists that the build drops (about 54,000).
    EXPECT_GE(list.count(), 400000);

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

// The build's cleaning and folding rules, checked on the lexicon it made: words stay, the pieces
// of other words that users met among the keywords, pieces of sentences and unfolded spellings
// do not.
TEST(SystemLexicon, HoldsWordsInOneSpelling) {
    LexiconList list;
    loadSystemLexicon(list);
    std::set<QString> entries;
    for (int32_t i = 0; i < list.count(); ++i) entries.insert(decodeGbk(list.entry(i)));

    // Words the cleaning must keep (lexicalised numerals, particles and reduplications, words
    // the prose writes inside longer ones), the folded spellings, and words of each source.
    const QStringList words =
        QStringLiteral(
            "丝毫 万丈 一致 万一 三明治 一些 为了 除了 目的 似的 的确 安安稳稳 "
            "表达式 输入法 软件包 元数据 后退 著名 著作权 显著 卓著 抬举 炮台 你们 "
            "处女 隐居 炼金术 公钥 散列 宋江 孔明 斯瓦希里语 西里尔文 李清照 水调歌头 "
            "城关镇 罗伯特·德尼罗")
            .split(u' ');
    for (const QString& w : words) EXPECT_TRUE(entries.contains(w)) << w.toStdString();

    // What each rule removes: pieces of other words (包管 of 软件包管理, 接字 of 套接字),
    // entries of jieba's idf.txt alone (元文, 个字), numbers with measure words, particle
    // endings, names with the next character; the spellings the folding replaces; and villages.
    const QStringList notWords =
        QStringLiteral(
            "包管 达式 入法 元文 个字 接字 可以在 三个 第三个 八百个 三百万年 四五十条 "
            "六英寸 中的 端的 做到了 的花海 切上去 宋江行 孔明劝 费师弟 务器 据库 "
            "该软件 安安全全 着名 显着 擡举 妳们 処女 罗伯特德尼罗 东华门社区")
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
