#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

// The text conversions that take or give Qt's strings: the desktop's editor and grids hold
// QString. GBK is converted by the program's own tables (text/gbk_conversion.h), Unicode files
// are decoded by Qt. The rest of the core's interface is plain C++ (text/gbk.h,
// text/gbk_conversion.h, text/text_decoding.h), so that including it brings no Qt header along.
namespace lumrask {

// GBK (code page 936), as utf16ToGbk writes it. A character GBK cannot hold is written as '?',
// as the Windows converters do; lossy, if given, tells whether that happened.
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
