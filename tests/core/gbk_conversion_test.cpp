// The GBK tables against the converters the program used before them, Qt's for "GBK" (ICU's)
// and for UTF-8: every code point and every pair of bytes both ways, every UTF-8 sequence of up
// to three bytes, and articles cut into pieces as large ones are.

#include "text/gbk_conversion.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <random>
#include <string>

#include "base/side_by_side.h"
#include "text/gbk.h"
#include "text/qt_strings.h"
#include "text/text_decoding.h"

namespace lumrask {
namespace {

// What Qt's converters gave, each call on a fresh one as the program's chunks did.
std::string icuGbk(const QString& text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

QString icuFromGbk(std::string_view bytes) {
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string qtUtf8ToGbk(std::string_view bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return icuGbk(
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

std::string tableUtf8ToGbk(std::string_view bytes) {
    std::string gbk(bytes.size(), '\0');
    gbk.resize(utf8ToGbk(bytes.data(), bytes.size(), gbk.data()));
    return gbk;
}

QString codePoint(char32_t cp) { return QString::fromUcs4(&cp, 1); }

std::string hex(std::string_view bytes) {
    std::string out;
    for (const unsigned char b : bytes)
        out += "0123456789ABCDEF"[b >> 4], out += "0123456789ABCDEF"[b & 15];
    return out;
}

TEST(GbkTables, EncodeEveryCodePointAsIcuDid) {
    for (char32_t cp = 0; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // Alone, and between letters, where a dropped character shows as nothing between them.
        const QString alone = codePoint(cp);
        ASSERT_EQ(encodeGbk(alone), icuGbk(alone)) << "U+" << std::hex << uint32_t(cp);
        const QString between = u'a' + alone + u'b';
        ASSERT_EQ(encodeGbk(between), icuGbk(between)) << "U+" << std::hex << uint32_t(cp);
    }
}

TEST(GbkTables, EncodeLoneSurrogatesAsIcuDid) {
    const QChar high(0xD83D), low(0xDE00);
    for (const QString& text :
         {QString(high), QString(low), u'a' + QString(high), QString(high) + u'a',
          QString(low) + u'a', QString(high) + high + low, QString(low) + high,
          QString(high) + high}) {
        EXPECT_EQ(encodeGbk(text), icuGbk(text)) << hex(text.toStdString());
    }
}

TEST(GbkTables, DecodeEveryByteAndPairAsIcuDid) {
    // A lone lead byte at the end, which Qt's decoder dropped, is U+FFFD (as decodeGbk added).
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString expected =
            b >= 0x81 && b <= 0xFE ? QString(QChar::ReplacementCharacter) : icuFromGbk(byte);
        ASSERT_EQ(decodeGbk(byte), expected) << b;
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail), 'z'};
            ASSERT_EQ(decodeGbk(pair), icuFromGbk(pair)) << hex(pair);
        }
    }
}

TEST(GbkTables, DecodeToUtf8AsQtDid) {
    std::string every;  // every pair of bytes, then ASCII long enough for the vector path
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail)
            every += {static_cast<char>(lead), static_cast<char>(trail)};
    }
    every += "plain ASCII text of more than sixteen bytes\x81";
    EXPECT_EQ(gbkToUtf8(every), decodeGbk(every).toStdString());
    EXPECT_EQ(decodeGbk(every), icuFromGbk(every) + QChar::ReplacementCharacter);
}

TEST(GbkTables, ConvertEveryUtf8SequenceOfUpToThreeBytesAsQtDid) {
    // Each alone (a sequence cut by the end of the text), and all of three bytes in blocks, each
    // after a line end (a sequence cut by the next character).
    for (uint32_t x = 0; x < (1u << 16); ++x) {
        const char bytes[] = {static_cast<char>(x >> 8), static_cast<char>(x)};
        for (const std::string_view s :
             {std::string_view(bytes, 2), std::string_view(bytes + 1, 1)}) {
            ASSERT_EQ(tableUtf8ToGbk(s), qtUtf8ToGbk(s)) << hex(s);
        }
    }
    for (uint32_t first = 0; first < 256; ++first) {
        std::string block;
        for (uint32_t x = 0; x < (1u << 16); ++x) {
            block +=
                {'\n', static_cast<char>(first), static_cast<char>(x >> 8), static_cast<char>(x)};
        }
        ASSERT_EQ(tableUtf8ToGbk(block), qtUtf8ToGbk(block)) << first;
    }
}

// Bytes near the edges UTF-8 decides at, in runs long enough for the vector path.
std::string randomUtf8ish(std::mt19937& random, size_t size) {
    constexpr unsigned char kBytes[] = {'a',  '?',  '\r', '\n', 0x7F, 0x80, 0x8F, 0x90,
                                        0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE4,
                                        0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    std::string text;
    while (text.size() < size) {
        switch (random() % 4) {
            case 0:
                text.append(1 + random() % 40, static_cast<char>('a' + random() % 26));
                break;
            case 1:
                text += "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
                break;
            case 2:
                text += "\xF0\x9F\x98\x80\xEF\xBB\xBF\xC2\xA0";  // beyond GBK, U+FEFF, U+00A0
                break;
            default:
                text += static_cast<char>(kBytes[random() % std::size(kBytes)]);
        }
    }
    return text;
}

TEST(GbkTables, ConvertRandomUtf8AsQtDid) {
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomUtf8ish(random, random() % 200);
        ASSERT_EQ(tableUtf8ToGbk(text), qtUtf8ToGbk(text)) << hex(text);
        std::string inPlace = text;
        inPlace.resize(utf8ToGbk(inPlace.data(), inPlace.size(), inPlace.data()));
        ASSERT_EQ(inPlace, qtUtf8ToGbk(text)) << hex(text);
    }
}

// UTF-16 with surrogates paired, lone, and at the ends, in both byte orders, cut last unit or
// not, as Qt decoded it and ICU encoded it.
TEST(GbkTables, ConvertRandomUtf16AsQtDid) {
    constexpr char16_t kUnits[] = {u'a',   u'?',   0x4E2D, 0x00A0, 0xFEFF, 0xD83D,
                                   0xDE00, 0xDBFF, 0xDC00, 0xFFFD, 0x20AC};
    std::mt19937 random(3);
    for (int round = 0; round < 3000; ++round) {
        const bool big = round % 2 == 1;
        std::string bytes;
        for (size_t k = random() % 40; k > 0; --k) {
            const char16_t u = random() % 3 == 0 ? static_cast<char16_t>(random())
                                                 : kUnits[random() % std::size(kUnits)];
            bytes += big ? std::string{static_cast<char>(u >> 8), static_cast<char>(u)}
                         : std::string{static_cast<char>(u), static_cast<char>(u >> 8)};
        }
        if (random() % 4 == 0) bytes += 'x';
        QStringDecoder decoder(
            big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const std::string expected = icuGbk(
            decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
        std::string gbk = bytes;
        gbk.resize(utf16BytesToGbk(gbk.data(), gbk.size(), big, true, gbk.data()));
        ASSERT_EQ(gbk, expected) << hex(bytes);
        // Cut anywhere utf16CutAt allows, the two sides give the same.
        const size_t cut = utf16CutAt(bytes, 0, random() % (bytes.size() + 1), big);
        std::string first = bytes.substr(0, cut), second = bytes.substr(cut);
        first.resize(
            utf16BytesToGbk(first.data(), first.size(), big, second.empty(), first.data()));
        second.resize(utf16BytesToGbk(second.data(), second.size(), big, true, second.data()));
        ASSERT_EQ(first + second, expected) << hex(bytes) << " cut at " << cut;
    }
}

// A large article converted in pieces on five cores gives what it gives in one, whatever the
// bytes where the pieces are cut; the pieces' cuts are tried on every kind of byte.
TEST(GbkTables, LargeArticleInPiecesGivesWhatItGivesWhole) {
    std::mt19937 random(9);
    const std::string text = randomUtf8ish(random, 3 << 20);
    const std::string whole = tableUtf8ToGbk(text);
    for (const size_t parts : {2, 5}) {
        splitAsIfCores(parts);
        EXPECT_TRUE(articleFileToGbk(text, detectEncoding(text, EncodingChoice::Utf8)) ==
                    articleFileToGbk(whole, detectEncoding(whole, EncodingChoice::Gbk)));
    }
    // UTF-16 with a mark, pairs and lone surrogates throughout, a cut unit at the end.
    std::string utf16 = "\xFF\xFE";
    while (utf16.size() < (3 << 20)) {
        constexpr char16_t kUnits[] = {u'a', 0x4E2D, 0xD83D, 0xDE00, 0xDC00, u'\n'};
        const char16_t u = kUnits[random() % std::size(kUnits)];
        utf16 += {static_cast<char>(u), static_cast<char>(u >> 8)};
    }
    utf16 += 'x';
    splitAsIfCores(1);
    const std::string utf16Whole = articleFileToGbk(utf16);
    for (const size_t parts : {2, 5}) {
        splitAsIfCores(parts);
        EXPECT_TRUE(articleFileToGbk(utf16) == utf16Whole) << parts;
    }
    splitAsIfCores(0);
    const std::string_view head = std::string_view(text).substr(0, 2000);
    const std::string headGbk = tableUtf8ToGbk(head);
    for (size_t at = 0; at < head.size(); ++at) {
        const size_t cut = utf8CutAt(head, at);
        ASSERT_EQ(tableUtf8ToGbk(head.substr(0, cut)) + tableUtf8ToGbk(head.substr(cut)), headGbk)
            << at;
    }
}

// A large text is judged in pieces as it is whole: its encoding, its bad sequences and where
// the first is.
TEST(GbkTables, LargeTextIsJudgedInPiecesAsItIsWhole) {
    std::mt19937 random(11);
    std::string mostlyUtf8 = randomUtf8ish(random, 3 << 20);
    std::string gbk = std::string(3 << 20, 'a') + "\xB0\xA1\xD6\xD0";
    for (size_t i = 0; i < gbk.size(); i += 4096) gbk.replace(i, 2, "\xD6\xD0");
    // Chinese throughout, where nearly every cut would fall inside a character.
    std::string chinese = "\xFF";
    while (chinese.size() < (3 << 20)) chinese += "\xE4\xB8\xAD";
    for (const std::string& text : {mostlyUtf8, gbk, chinese}) {
        splitAsIfCores(1);
        const TextReading whole = detectEncoding(text);
        for (const size_t parts : {2, 5}) {
            splitAsIfCores(parts);
            const TextReading inPieces = detectEncoding(text);
            EXPECT_EQ(inPieces.encoding, whole.encoding) << parts;
            EXPECT_EQ(inPieces.invalid, whole.invalid) << parts;
            EXPECT_EQ(inPieces.firstInvalid, whole.firstInvalid) << parts;
        }
    }
    splitAsIfCores(0);
}

size_t threadsOfThisProcess() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A small article is read on the caller's thread alone, without starting the threads kept for
// the parts (which a process of many small articles would then have spinning).
TEST(GbkTables, SmallArticlesStartNoThreads) {
    const size_t before = threadsOfThisProcess();
    for (const std::string& text : {std::string("zq\n\xE4\xB8\xAD"), std::string("\xFF\xFEz\0", 4),
                                    std::string("\xD6\xD0\r")}) {
        EXPECT_FALSE(articleFileToGbk(text).empty());
    }
    EXPECT_EQ(threadsOfThisProcess(), before);
}

}  // namespace
}  // namespace lumrask
