#include "text/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "base/error.h"
#include "text/gbk_rules.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {
constexpr auto kFlags = QStringConverter::Flag::Stateless;
constexpr const char* kCodec = "GBK";

// Opening an ICU converter costs far more than converting one lexicon line, so each thread
// keeps one of each. Their error flags are not used: once set, resetState() does not clear
// them for ICU converters.
template <typename Converter>
Converter& converter() {
    thread_local Converter c(kCodec, kFlags);
    if (!c.isValid()) throwConverterMissing("GBK");
    return c;
}

bool endsWithLoneLeadByte(std::string_view bytes) {
    size_t k = 0;
    while (k + 1 < bytes.size()) k += gbk::characterLength(bytes, k);
    return k + 1 == bytes.size() && gbk::isLeadByte(static_cast<unsigned char>(bytes[k]));
}

}  // namespace

std::string encodeGbk(QStringView text, bool* lossy) {
    auto& encoder = converter<QStringEncoder>();
    const QByteArray bytes = encoder.encode(text);
    // A character without a GBK form comes out as '?', and 0x3F is never part of a double-byte
    // character: more question marks out than in means something was lost.
    if (lossy) *lossy = bytes.count('?') != text.count(QLatin1Char('?'));
    return bytes.toStdString();
}

QString decodeGbk(std::string_view bytes) {
    QString text = converter<QStringDecoder>().decode(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The stateless decoder drops a lead byte that ends the text; keep it visible.
    if (endsWithLoneLeadByte(bytes)) text += QChar::ReplacementCharacter;
    return text;
}

std::string gbkToUtf8(std::string_view bytes) { return decodeGbk(bytes).toStdString(); }

}  // namespace lumrask
