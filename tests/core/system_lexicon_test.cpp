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

}  // namespace
}  // namespace lumrask
