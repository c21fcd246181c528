#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace lumrask {

// GBK (code page 936) through Qt's ICU-backed converters. A character GBK cannot hold is
// written as '?', as the Windows converters do; lossy, if given, tells whether that happened.
std::string encodeGbk(QStringView text, bool* lossy = nullptr);

// Decodes GBK bytes. A byte sequence that is not GBK becomes U+FFFD; a lone lead byte at the
// end is kept that way instead of being dropped.
QString decodeGbk(std::string_view bytes);

std::string gbkToUtf8(std::string_view bytes);

}  // namespace lumrask
