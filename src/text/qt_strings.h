#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

// The text conversions that take or give Qt's strings: the desktop's editor and grids hold
// QString, and the converters behind GBK are Qt's. The rest of the core's interface is plain
// C++ (text/gbk.h, text/text_decoding.h), so that including it brings no Qt header along.
namespace lumrask {

// GBK (code page 936) through Qt's ICU-backed converters. A character GBK cannot hold is
// written as '?', as the Windows converters do; lossy, if given, tells whether that happened.
std::string encodeGbk(QStringView text, bool* lossy = nullptr);

// Decodes GBK bytes. A byte sequence that is not GBK becomes U+FFFD; a lone lead byte at the
// end is kept that way instead of being dropped.
QString decodeGbk(std::string_view bytes);

// Decodes a Unicode file's bytes as read, without its byte order mark.
QString decodeUnicode(std::string_view bytes, const TextReading& reading);

// An article as the matcher takes it: GBK bytes with CR LF line ends; characters GBK cannot
// hold become '?'.
std::string articleToGbk(QStringView text);

}  // namespace lumrask
