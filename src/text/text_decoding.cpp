#include "text/text_decoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "platform/large_buffer.h"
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

// CR LF, a lone CR and a lone LF all become CR LF, in place: GBK has no CR or LF byte inside a
// character. The text grows by a byte for each lone one, from its end backwards, so that
// nothing is overwritten before it is read; only when the string has no room left is it copied.
void withCrLfInPlace(std::string& text) {
    const size_t size = text.size();
    size_t lone = 0;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') {
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            ++lone;
        }
    }
    if (lone == 0) return;
    if (text.capacity() < size + lone) {
        std::string grown;
        grown.reserve(size + lone);
        for (size_t i = 0; i < size; ++i) {
            const char c = text[i];
            if (c != '\r' && c != '\n') {
                grown += c;
                continue;
            }
            grown += "\r\n";
            if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
        }
        text.swap(grown);
        return;
    }
    text.resize(size + lone);  // within the capacity: the buffer stays where it is
    char* const p = text.data();
    size_t read = size;
    size_t write = size + lone;
    while (read != write) {  // once they meet, the rest is in place already
        const char c = p[--read];
        if (c == '\n' || c == '\r') {
            if (c == '\n' && read > 0 && p[read - 1] == '\r') --read;
            p[--write] = '\n';
            p[--write] = '\r';
        } else {
            p[--write] = c;
        }
    }
}

QStringConverter::Encoding qtEncoding(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LE:
            return QStringConverter::Utf16LE;
        case TextEncoding::Utf16BE:
            return QStringConverter::Utf16BE;
        default:
            return QStringConverter::Utf8;
    }
}

// Where a chunk of UTF-8 or UTF-16 from start may end at most at end: not inside a character.
size_t chunkEnd(std::string_view text, size_t start, size_t end, TextEncoding encoding) {
    if (end >= text.size()) return text.size();
    if (encoding == TextEncoding::Utf8) {
        for (size_t back = 0;
             back < 3 && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
             ++back) {
            --end;
        }
        return end;
    }
    end -= (end - start) % 2;
    const auto high = static_cast<unsigned char>(encoding == TextEncoding::Utf16LE ? text[end - 1]
                                                                                   : text[end - 2]);
    if (high >= 0xD8 && high <= 0xDB && end - start > 2) end -= 2;  // keep a surrogate pair
    return end;
}

// Converts text[from, size) from UTF-8 or UTF-16 into GBK at the start of the same buffer, a
// chunk at a time. No character takes more bytes in GBK than in either ('?' for what GBK cannot
// hold is one byte), so what is written never overtakes what is still to be read.
void toGbkInPlace(std::string& text, size_t from, TextEncoding encoding) {
    constexpr size_t kChunk = size_t{1} << 20;
    QStringDecoder decoder(qtEncoding(encoding), QStringConverter::Flag::Stateless);
    char* const p = text.data();
    size_t write = 0;
    for (size_t read = from; read < text.size();) {
        const size_t end = chunkEnd(text, read, read + kChunk, encoding);
        const std::string_view chunk(p + read, end - read);
        if (encoding == TextEncoding::Utf8 &&
            std::all_of(chunk.begin(), chunk.end(), [](char c) { return (c & 0x80) == 0; })) {
            std::memmove(p + write, chunk.data(), chunk.size());  // ASCII is the same in GBK
            write += chunk.size();
        } else {
            const QString unicode =
                decoder.decode(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
            const std::string gbk = encodeGbk(unicode);
            std::memcpy(p + write, gbk.data(), gbk.size());
            write += gbk.size();
        }
        read = end;
    }
    text.resize(write);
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

std::string articleFileToGbk(std::string bytes) {
    const TextEncoding encoding = detectEncoding(bytes);
    if (encoding != TextEncoding::Gbk) {
        const std::string_view bom = encoding == TextEncoding::Utf8      ? kUtf8Bom
                                     : encoding == TextEncoding::Utf16LE ? kUtf16LEBom
                                                                         : kUtf16BEBom;
        toGbkInPlace(bytes, startsWith(bytes, bom) ? bom.size() : 0, encoding);
    }
    withCrLfInPlace(bytes);
    releaseUnusedPages(bytes);
    return bytes;
}

}  // namespace lumrask
