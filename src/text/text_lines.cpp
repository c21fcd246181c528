#include "text/text_lines.h"

#include <QStringEncoder>

#include "text/gbk.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

bool isByteEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::Gbk || encoding == TextEncoding::Utf8;
}

}  // namespace

std::string encodeLines(std::span<const std::string> lines, bool breakFirst, TextEncoding encoding,
                        std::string_view lineEnd) {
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
    if (!isByteEncoding(reading.encoding)) {
        const QString text = decodeUnicode(bytes, reading);
        return text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
    }
    return bytes.back() == '\n' || bytes.back() == '\r';
}

std::string_view lineEndOf(const std::string& bytes, const TextReading& reading) {
    // GBK's trail bytes and UTF-8's never look like LF.
    if (isByteEncoding(reading.encoding)) {
        const size_t lf = bytes.find('\n');
        return lf == std::string::npos || (lf > 0 && bytes[lf - 1] == '\r') ? "\r\n" : "\n";
    }
    const QString text = decodeUnicode(bytes, reading);
    const qsizetype lf = text.indexOf(u'\n');
    return lf < 0 || (lf > 0 && text[lf - 1] == u'\r') ? "\r\n" : "\n";
}

}  // namespace lumrask
