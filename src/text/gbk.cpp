/*
 * Lets the table converters read and write Qt's own UTF-16 storage, with no copy in between.
 */
#include "text/gbk.h"

#include "text/gbk_conversion.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

std::u16string_view units(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

}  // namespace

std::string encodeGbk(QStringView text, bool* lossy) { return utf16ToGbk(units(text), lossy); }

QString decodeGbk(std::string_view bytes) {
    // Room for the worst case, one unit a byte; four bytes forming two pairs shrink to two units.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    text.resize(
        static_cast<qsizetype>(gbkToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()))));
    return text;
}

}  // namespace lumrask
