/*
 * Edits the lines of a text file held as raw bytes, with GBK as the form callers see whatever the
 * file's encoding is. To append, a caller can ask whether the bytes end in a line break and which
 * line end they use, then have the new lines encoded to match. The functions that take a
 * TextReading go by its encoding and mark size, so it must belong to the same bytes.
 */
#include "text/text_lines.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstdint>

#include "text/gbk.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

bool isByteEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::Gbk || encoding == TextEncoding::Utf8;
}

// The bytes of one code unit, and the unit at a place.
size_t unitSize(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return 2;
        case TextEncoding::Utf32LE:
        case TextEncoding::Utf32BE:
            return 4;
        default:
            return 1;
    }
}

// The most significant byte is taken first: little-endian 0A 00 is read from its end, 00 then 0A,
// and gives 0x0A. All size bytes must lie within the string.
uint32_t unitAt(const std::string& bytes, size_t at, size_t size, bool bigEndian) {
    uint32_t unit = 0;
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
        unit = unit << 8 | b;
    }
    return unit;
}

}  // namespace

std::string encodeLines(std::span<const std::string> lines, bool breakFirst, TextEncoding encoding,
                        std::string_view lineEnd) {
    // Line ends join the GBK text before the conversion, so in UTF-16 and UTF-32 they too come out
    // as whole code units.
    std::string gbk = breakFirst ? std::string(lineEnd) : "";
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        gbk += line;
        gbk += lineEnd;
    }
    QStringEncoder::Encoding unicode = QStringEncoder::Utf8;
    switch (encoding) {
        case TextEncoding::Gbk:
            return gbk;
        case TextEncoding::Utf8:
            return gbkToUtf8(gbk);
        case TextEncoding::Utf16LE:
            unicode = QStringEncoder::Utf16LE;
            break;
        case TextEncoding::Utf16BE:
            unicode = QStringEncoder::Utf16BE;
            break;
        case TextEncoding::Utf32LE:
            unicode = QStringEncoder::Utf32LE;
            break;
        case TextEncoding::Utf32BE:
            unicode = QStringEncoder::Utf32BE;
            break;
    }
    QStringEncoder encoder(unicode);  // no byte order mark: the file has one already
    const QByteArray bytes = encoder.encode(decodeGbk(gbk));
    return bytes.toStdString();
}

bool endsInLineBreak(const std::string& bytes, const TextReading& reading) {
    if (bytes.empty()) return true;
    // The last byte alone cannot tell here: big-endian U+4E0A is 4E 0A, and a little-endian line
    // feed ends in 00.
    if (!isByteEncoding(reading.encoding)) {
        const QString text = decodeUnicode(bytes, reading);
        return text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
    }
    return bytes.back() == '\n' || bytes.back() == '\r';
}

std::string_view lineEndOf(const std::string& bytes, const TextReading& reading) {
    // GBK's trail bytes and UTF-8's never look like LF.
    if (isByteEncoding(reading.encoding)) {
        // Only the first LF and the byte before it count, so a file with nothing but lone CRs
        // gives CR LF.
        const size_t lf = bytes.find('\n');
        return lf == std::string::npos || (lf > 0 && bytes[lf - 1] == '\r') ? "\r\n" : "\n";
    }
    const QString text = decodeUnicode(bytes, reading);
    const qsizetype lf = text.indexOf(u'\n');
    return lf < 0 || (lf > 0 && text[lf - 1] == u'\r') ? "\r\n" : "\n";
}

}  // namespace lumrask

namespace lumrask {

size_t dropLines(std::string& bytes, const TextReading& reading,
                 const std::function<bool(std::string_view line)>& drop) {
    const size_t unit = unitSize(reading.encoding);
    const bool bigEndian =
        reading.encoding == TextEncoding::Utf16BE || reading.encoding == TextEncoding::Utf32BE;
    // Lines are decoded one by one, and none has a mark of its own to skip.
    TextReading unmarked = reading;
    unmarked.markSize = 0;
    const auto at = [&](size_t i) { return unitAt(bytes, i, unit, bigEndian); };
    // A unit cut short at the end is no character: it stays, after the lines.
    const size_t mark = std::min(reading.markSize, bytes.size());
    // With a 2-byte mark and 9 bytes of UTF-16, (9 - 2) % 2 is 1, so the lines end at 8.
    const size_t whole = bytes.size() - (bytes.size() - mark) % unit;
    std::string kept = bytes.substr(0, mark);
    size_t dropped = 0;
    size_t start = mark;
    while (start < whole) {
        // Whole units are compared, so the 0A within U+4E0A ends no line. CR then LF is one line
        // end, LF then CR two. An empty line still moves next past its line end, so the loop
        // advances.
        size_t end = start;
        while (end < whole && at(end) != '\r' && at(end) != '\n') end += unit;
        size_t next = end;
        if (next < whole && at(next) == '\r') next += unit;
        if (next < whole && at(next) == '\n') next += unit;
        const std::string_view line(bytes.data() + start, end - start);
        bool lossy = false;
        const std::string gbk = reading.encoding == TextEncoding::Gbk
                                    ? std::string(line)
                                    : encodeGbk(decodeUnicode(line, unmarked), &lossy);
        if (!lossy && drop(gbk)) {
            ++dropped;
        } else {
            kept.append(bytes, start, next - start);
        }
        start = next;
    }
    kept.append(bytes, whole, std::string::npos);
    // The bytes are replaced only after the loop, because line points into them; when nothing was
    // dropped they are left alone.
    if (dropped > 0) bytes = std::move(kept);
    return dropped;
}

}  // namespace lumrask
