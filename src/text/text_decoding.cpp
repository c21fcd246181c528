#include "text/text_decoding.h"

#include <QStringDecoder>
#include <algorithm>

#include "text/gbk.h"

namespace lumrask {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (size_t k = 2; k <= extra; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        i += extra + 1;
    }
    return true;
}

QString withCrLf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// CR LF, a lone CR and a lone LF all become CR LF. Works on GBK and on UTF-8 alike: neither
// has a CR or LF byte inside a character.
std::string bytesWithCrLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* lineEnd = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        out.append(p, lineEnd);
        if (lineEnd == end) break;
        out += "\r\n";
        p = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return out;
}

}  // namespace

TextEncoding detectEncoding(std::string_view bytes) {
    if (startsWith(bytes, kUtf8Bom)) return TextEncoding::Utf8;
    if (startsWith(bytes, kUtf16LEBom)) return TextEncoding::Utf16LE;
    if (startsWith(bytes, kUtf16BEBom)) return TextEncoding::Utf16BE;
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16LE:
            return "UTF-16LE";
        case TextEncoding::Utf16BE:
            return "UTF-16BE";
        case TextEncoding::Gbk:
            break;
    }
    return "GBK";
}

QString decodeUnicode(std::string_view bytes, TextEncoding encoding) {
    QStringConverter::Encoding qt = QStringConverter::Utf8;
    std::string_view bom = kUtf8Bom;
    if (encoding == TextEncoding::Utf16LE) {
        qt = QStringConverter::Utf16LE;
        bom = kUtf16LEBom;
    } else if (encoding == TextEncoding::Utf16BE) {
        qt = QStringConverter::Utf16BE;
        bom = kUtf16BEBom;
    }
    if (startsWith(bytes, bom)) bytes.remove_prefix(bom.size());
    QStringDecoder decoder(qt, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string articleToGbk(QStringView text) { return encodeGbk(withCrLf(text.toString())); }

std::string articleFileToGbk(std::string_view bytes) {
    const TextEncoding encoding = detectEncoding(bytes);
    if (encoding == TextEncoding::Gbk) return bytesWithCrLf(bytes);
    if (encoding == TextEncoding::Utf8) {
        if (startsWith(bytes, kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
        std::string text = bytesWithCrLf(bytes);
        // ASCII is the same in GBK: large plain-text files skip two conversions.
        if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
            return text;
        }
        return encodeGbk(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return articleToGbk(decodeUnicode(bytes, encoding));
}

ArticleFileText decodeArticleFile(std::string_view bytes) {
    ArticleFileText article{articleFileToGbk(bytes), detectEncoding(bytes), 0};
    if (article.encoding == TextEncoding::Gbk) return article;
    // As encodeGbk tells a loss: each character without a GBK form is one '?' more than the
    // file had. A '?' is one byte in UTF-8 and one unit in UTF-16, never part of another.
    size_t before = 0;
    if (article.encoding == TextEncoding::Utf8) {
        before = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '?'));
    } else {
        const size_t low = article.encoding == TextEncoding::Utf16LE ? 0 : 1;
        for (size_t i = kUtf16LEBom.size(); i + 1 < bytes.size(); i += 2) {
            before += bytes[i + low] == '?' && bytes[i + 1 - low] == '\0';
        }
    }
    const auto after = static_cast<size_t>(std::count(article.gbk.begin(), article.gbk.end(), '?'));
    article.replaced = after - before;
    return article;
}

}  // namespace lumrask
