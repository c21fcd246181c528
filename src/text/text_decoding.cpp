#include "text/text_decoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "base/side_by_side.h"
#include "platform/large_buffer.h"
#include "simd/bytes16.h"
#include "text/gbk_conversion.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
constexpr std::string_view kUtf32LEBom{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BEBom{"\0\0\xFE\xFF", 4};

// What a pass over the bytes found: characters of more than one byte, and sequences the
// encoding does not allow.
struct Scan {
    size_t multiByte = 0;
    size_t invalid = 0;
    size_t firstInvalid = 0;

    void bad(size_t at) {
        if (invalid++ == 0) firstInvalid = at;
    }
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. A bad sequence is
// counted once, for its longest start that could have been a character (as decoders replace
// it), and the pass goes on after it. Judging, the pass stops as soon as the bad sequences are
// too many for the rest to make the text UTF-8 (see readAs), at two bytes a character at most:
// a GBK text is told after a part of it. This pass reads text[from, to) and goes on counting
// from `scan`; stopped tells whether it stopped so.
struct Utf8Scan : Scan {
    bool stopped = false;
};

Utf8Scan scanUtf8Range(std::string_view text, size_t from, size_t to, bool judging,
                       Utf8Scan scan = {}) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = from;
    auto bad = [&](size_t at) {
        scan.bad(at);
        scan.stopped = judging && scan.invalid * 8 > scan.multiByte + (n - at) / 2;
        return scan.stopped;
    };
    while (i < to) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            while (i + 16 <= to && simd::ascii16(s + i)) i += 16;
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
            if (bad(i++)) return scan;
            continue;
        }
        size_t length = 1;
        if (i + 1 < to && s[i + 1] >= lo && s[i + 1] <= hi) {
            length = 2;
            while (length <= extra && i + length < to && (s[i + length] & 0xC0) == 0x80) ++length;
        }
        if (length == extra + 1) {
            ++scan.multiByte;
        } else if (bad(i)) {
            return scan;
        }
        i += length;
    }
    return scan;
}

// Below this, a piece of a pass costs more to hand to another core than the pass takes.
constexpr size_t kFewestBytesForAPiece = size_t{1} << 18;

// How many pieces a pass over that many bytes takes. A small text is one, without asking how
// many cores there are: that starts the threads kept for the parts.
size_t piecesFor(size_t bytes) {
    const size_t most = bytes / kFewestBytesForAPiece;
    return most <= 1 ? 1 : std::min(most, partsAtOnce());
}

// scanUtf8Range over text[from, end), in pieces on all cores at once when the text is large. A
// byte that is no continuation byte always starts a sequence of the pass (a sequence goes on
// over continuation bytes only), so pieces cut there (utf8CutAt) count as the whole text does.
// Judging, a first piece is read alone first, and when that does not read as UTF-8 the rest
// too, one core as before: a GBK text stops after a part of it. Read in pieces, a pass that
// would stop later judges the text as the whole pass does: not UTF-8.
Scan scanUtf8(std::string_view text, size_t from, bool judging = false) {
    const size_t head =
        judging ? utf8CutAt(text, std::min(text.size(), from + kFewestBytesForAPiece)) : from;
    const Utf8Scan first = scanUtf8Range(text, from, head, judging);
    if (first.stopped || head == text.size()) return first;
    if (first.invalid * 8 > first.multiByte)
        return scanUtf8Range(text, head, text.size(), true, first);
    const size_t pieces = piecesFor(text.size() - head);
    std::vector<size_t> cuts(pieces + 1, text.size());
    cuts[0] = head;
    for (size_t k = 1; k < pieces; ++k) {
        cuts[k] = std::max(cuts[k - 1], utf8CutAt(text, head + (text.size() - head) * k / pieces));
    }
    struct alignas(kCacheLine) Part {
        Utf8Scan scan;
    };
    std::vector<Part> part(pieces);
    runInParts(pieces,
               [&](size_t k) { part[k].scan = scanUtf8Range(text, cuts[k], cuts[k + 1], false); });
    Scan scan = first;
    for (const Part& p : part) {
        if (scan.invalid == 0) scan.firstInvalid = p.scan.firstInvalid;
        scan.invalid += p.scan.invalid;
        scan.multiByte += p.scan.multiByte;
    }
    return scan;
}

// GBK's structure: single bytes up to 0x80 (the euro sign), lead bytes 0x81 to 0xFE with a
// trail byte 0x40 to 0xFE other than 0x7F. 0xFF and a lead byte without its trail are not GBK.
Scan scanGbk(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    Scan scan;
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b <= 0x80) {
            ++i;
        } else if (b != 0xFF && i + 1 < n && s[i + 1] >= 0x40 && s[i + 1] != 0x7F &&
                   s[i + 1] != 0xFF) {
            ++scan.multiByte;
            i += 2;
        } else {
            scan.bad(i++);
        }
    }
    return scan;
}

uint32_t unitAt(const unsigned char* p, size_t size, bool bigEndian) {
    uint32_t u = 0;
    for (size_t k = 0; k < size; ++k) u = u << 8 | p[bigEndian ? k : size - 1 - k];
    return u;
}

// Unpaired surrogates, code points above U+10FFFF and a cut last unit.
Scan scanUnicode(std::string_view text, size_t from, TextEncoding encoding) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const bool big = encoding == TextEncoding::Utf16BE || encoding == TextEncoding::Utf32BE;
    const size_t unit =
        encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 4;
    Scan scan;
    size_t i = from;
    for (; i + unit <= text.size(); i += unit) {
        const uint32_t u = unitAt(s + i, unit, big);
        if (unit == 4) {
            if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) scan.bad(i);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= text.size() &&
                   unitAt(s + i + 2, 2, big) >= 0xDC00 && unitAt(s + i + 2, 2, big) <= 0xDFFF) {
            i += 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            scan.bad(i);
        }
    }
    if (i < text.size()) scan.bad(i);
    return scan;
}

// How plainly the text reads as UTF-16 in one byte order: of its code units that tell anything,
// how many are characters text is made of (ASCII and Latin-1, CJK ideographs and punctuation,
// full-width forms). A unit of two printable ASCII bytes tells nothing ("ab" is U+6162 or
// U+6261), nor does U+0000; a CJK unit ending in a zero byte is far more likely ASCII in the
// other order.
struct Utf16Score {
    size_t telling = 0;
    size_t plain = 0;
    size_t zeroHigh = 0;  // of the plain ones, ASCII and Latin-1: a zero byte in the high lane

    bool clear() const { return telling >= 4 && plain * 10 >= telling * 9; }
    // Clear by its zero bytes, which text in UTF-8 (or GBK) never has, rather than by
    // characters that bytes of those encodings can make as well.
    bool strong() const { return clear() && zeroHigh >= 4 && zeroHigh * 2 >= telling; }
    // Whether it could still be clear were each of `rest` units more telling and plain.
    bool couldBeClear(size_t rest) const { return plain * 10 + rest >= telling * 9; }
    void add(uint32_t u) {
        ++telling;
        const uint32_t high = u >> 8;
        const uint32_t low = u & 0xFF;
        const bool cjk = (u >= 0x3000 && u <= 0x303F) || (u >= 0x3400 && u <= 0x9FFF) ||
                         (u >= 0xFF00 && u <= 0xFFEF);
        plain += high == 0 ? low != 0 : cjk && low != 0;
        zeroHigh += high == 0 && low != 0;
    }
};

bool textByte(unsigned char b) {
    return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F);
}

// The byte order of UTF-16 without a mark; none when its characters do not tell clearly, or,
// when onlyStrong, not by their zero bytes. Both orders are scored in one pass over the first
// MiB, which ends as soon as neither could be clear whatever the rest holds: in a GBK text,
// after about a tenth of it.
std::optional<TextEncoding> unmarkedUtf16Order(std::string_view text, bool onlyStrong) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = std::min(text.size(), size_t{1} << 20) & ~size_t{1};
    Utf16Score little, big;
    for (size_t i = 0; i < n; i += 2) {
        if (i % 8192 == 0 && !little.couldBeClear((n - i) / 2) && !big.couldBeClear((n - i) / 2))
            return std::nullopt;
        if ((s[i] == 0 && s[i + 1] == 0) || (textByte(s[i]) && textByte(s[i + 1]))) continue;
        little.add(unitAt(s + i, 2, false));
        big.add(unitAt(s + i, 2, true));
    }
    const auto tells = [onlyStrong](const Utf16Score& score) {
        return onlyStrong ? score.strong() : score.clear();
    };
    if (tells(little) && little.plain > big.plain) return TextEncoding::Utf16LE;
    if (tells(big) && big.plain > little.plain) return TextEncoding::Utf16BE;
    return std::nullopt;
}

TextReading readingOf(TextEncoding encoding, size_t markSize, const Scan& scan) {
    TextReading reading;
    reading.encoding = encoding;
    reading.markSize = markSize;
    reading.invalid = scan.invalid;
    reading.firstInvalid = scan.firstInvalid;
    return reading;
}

TextReading unicodeReading(std::string_view bytes, TextEncoding encoding, size_t markSize) {
    return readingOf(encoding, markSize,
                     encoding == TextEncoding::Utf8 ? scanUtf8(bytes, markSize)
                                                    : scanUnicode(bytes, markSize, encoding));
}

TextReading unmarkedUtf16Reading(std::string_view bytes, TextEncoding order) {
    TextReading reading = unicodeReading(bytes, order, 0);
    reading.unmarkedUtf16 = true;
    return reading;
}

TextReading readAs(std::string_view bytes, EncodingChoice choice) {
    switch (choice) {
        case EncodingChoice::Gbk:
            return readingOf(TextEncoding::Gbk, 0, scanGbk(bytes));
        case EncodingChoice::Utf8:
            return unicodeReading(bytes, TextEncoding::Utf8,
                                  startsWith(bytes, kUtf8Bom) ? kUtf8Bom.size() : 0);
        case EncodingChoice::Utf16:
            if (startsWith(bytes, kUtf16LEBom)) {
                return unicodeReading(bytes, TextEncoding::Utf16LE, kUtf16LEBom.size());
            }
            if (startsWith(bytes, kUtf16BEBom)) {
                return unicodeReading(bytes, TextEncoding::Utf16BE, kUtf16BEBom.size());
            }
            return unmarkedUtf16Reading(
                bytes, unmarkedUtf16Order(bytes, false).value_or(TextEncoding::Utf16LE));
        case EncodingChoice::Auto:
            break;
    }
    // UTF-32's marks begin with UTF-16's.
    for (const auto& [mark, encoding] :
         {std::pair{kUtf8Bom, TextEncoding::Utf8}, std::pair{kUtf32LEBom, TextEncoding::Utf32LE},
          std::pair{kUtf32BEBom, TextEncoding::Utf32BE},
          std::pair{kUtf16LEBom, TextEncoding::Utf16LE},
          std::pair{kUtf16BEBom, TextEncoding::Utf16BE}}) {
        if (startsWith(bytes, mark)) return unicodeReading(bytes, encoding, mark.size());
    }
    // UTF-8 is known by its structure, UTF-16 without a mark only guessed at: text that reads as
    // UTF-8 is UTF-16 only when its zero bytes say so (pairs of UTF-8 bytes can be CJK units).
    const Scan utf8 = scanUtf8(bytes, 0, true);
    const bool readsAsUtf8 = utf8.invalid * 8 <= utf8.multiByte;
    if (const auto order = unmarkedUtf16Order(bytes, readsAsUtf8)) {
        return unmarkedUtf16Reading(bytes, *order);
    }
    if (readsAsUtf8) return readingOf(TextEncoding::Utf8, 0, utf8);
    return readingOf(TextEncoding::Gbk, 0, scanGbk(bytes));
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
    const char* const bytes = text.data();
    // A LF is lone unless it follows a CR, a CR unless a LF follows it: counted in pieces on all
    // cores at once when the text is large.
    const auto loneIn = [bytes, size](size_t from, size_t to) {
        size_t lone = 0;
        for (size_t i = from; i < to; ++i) {
            lone += (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) +
                    (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n'));
        }
        return lone;
    };
    const size_t pieces = piecesFor(size);
    struct alignas(kCacheLine) Count {
        size_t lone = 0;
    };
    std::vector<Count> counts(pieces);
    runInParts(pieces, [&](size_t k) {
        counts[k].lone = loneIn(size * k / pieces, size * (k + 1) / pieces);
    });
    size_t lone = 0;
    for (const Count& c : counts) lone += c.lone;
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

// The byte order mark is skipped before decoding: a U+FEFF the decoder meets (at the start of
// a chunk) is text, not to be dropped.
constexpr auto kDecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QStringConverter::Encoding qtEncoding(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LE:
            return QStringConverter::Utf16LE;
        case TextEncoding::Utf16BE:
            return QStringConverter::Utf16BE;
        case TextEncoding::Utf32LE:
            return QStringConverter::Utf32LE;
        case TextEncoding::Utf32BE:
            return QStringConverter::Utf32BE;
        default:
            return QStringConverter::Utf8;
    }
}

// UTF-32 is rare: Qt decodes it a chunk at a time (its way with values that are no code point
// kept), the tables encode. A chunk ends on a unit's end.
size_t utf32ToGbkInPlace(std::string& text, size_t from, TextEncoding encoding) {
    constexpr size_t kChunk = size_t{1} << 20;
    QStringDecoder decoder(qtEncoding(encoding), kDecoderFlags);
    char* const p = text.data();
    size_t write = 0;
    std::string gbk;
    for (size_t read = from; read < text.size();) {
        const size_t end = read + kChunk >= text.size() ? text.size() : read + kChunk;
        const QString unicode =
            decoder.decode(QByteArrayView(p + read, static_cast<qsizetype>(end - read)));
        gbk.resize(2 * static_cast<size_t>(unicode.size()));
        const size_t n =
            utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(unicode.utf16()),
                                           static_cast<size_t>(unicode.size())),
                       gbk.data());
        std::memcpy(p + write, gbk.data(), n);  // at most a byte for a unit of four
        write += n;
        read = end;
    }
    return write;
}

// Converts text[from, size) from UTF-8 or UTF-16 into GBK at the start of the same buffer, in
// pieces cut between characters, on all cores at once: each piece is converted in place at its
// own start (no character is longer in GBK), then the pieces are moved together in order.
size_t unicodeToGbkInPlace(std::string& text, size_t from, TextEncoding encoding) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    const size_t size = text.size() - from;
    const size_t pieces = piecesFor(size);
    struct alignas(kCacheLine) Piece {
        size_t start = 0, end = 0, written = 0;
    };
    std::vector<Piece> piece(pieces);
    for (size_t k = 0; k < pieces; ++k) {
        const size_t at = from + size * k / pieces;
        piece[k].start = k == 0 ? from
                         : utf8 ? utf8CutAt(text, at)
                                : utf16CutAt(text, from, at, bigEndian);
        if (k > 0) piece[k].start = std::max(piece[k].start, piece[k - 1].start);
    }
    for (size_t k = 0; k < pieces; ++k) {
        piece[k].end = k + 1 < pieces ? piece[k + 1].start : text.size();
    }
    char* const p = text.data();
    const auto convert = [&](size_t k) {
        Piece& c = piece[k];
        c.written = utf8 ? utf8ToGbk(p + c.start, c.end - c.start, p + c.start)
                         : utf16BytesToGbk(p + c.start, c.end - c.start, bigEndian,
                                           c.end == text.size(), p + c.start);
    };
    if (pieces == 1) {
        convert(0);
    } else {
        runInParts(pieces, convert);
    }
    size_t write = 0;
    for (const Piece& c : piece) {
        if (write != c.start) std::memmove(p + write, p + c.start, c.written);
        write += c.written;
    }
    return write;
}

void toGbkInPlace(std::string& text, size_t from, TextEncoding encoding) {
    text.resize(encoding == TextEncoding::Utf32LE || encoding == TextEncoding::Utf32BE
                    ? utf32ToGbkInPlace(text, from, encoding)
                    : unicodeToGbkInPlace(text, from, encoding));
}

}  // namespace

TextReading detectEncoding(std::string_view bytes, EncodingChoice choice) {
    TextReading reading = readAs(bytes, choice);
    if (reading.encoding == TextEncoding::Gbk || reading.encoding == TextEncoding::Utf8) {
        reading.zeroBytes = bytes.find('\0') != std::string_view::npos;
    }
    return reading;
}

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16LE:
            return "UTF-16LE";
        case TextEncoding::Utf16BE:
            return "UTF-16BE";
        case TextEncoding::Utf32LE:
            return "UTF-32LE";
        case TextEncoding::Utf32BE:
            return "UTF-32BE";
        case TextEncoding::Gbk:
            break;
    }
    return "GBK";
}

QString decodeUnicode(std::string_view bytes, const TextReading& reading) {
    bytes.remove_prefix(std::min(reading.markSize, bytes.size()));
    QStringDecoder decoder(qtEncoding(reading.encoding), kDecoderFlags);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string articleToGbk(QStringView text) { return encodeGbk(withCrLf(text.toString())); }

std::string articleFileToGbk(std::string bytes, const TextReading& reading) {
    if (reading.encoding != TextEncoding::Gbk) {
        toGbkInPlace(bytes, std::min(reading.markSize, bytes.size()), reading.encoding);
    }
    withCrLfInPlace(bytes);
    releaseUnusedPages(bytes);
    return bytes;
}

std::string articleFileToGbk(std::string bytes) {
    const TextReading reading = detectEncoding(bytes);
    return articleFileToGbk(std::move(bytes), reading);
}

}  // namespace lumrask
