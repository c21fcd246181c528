#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace lumrask {

// The charset a page declares in a <meta charset> or an http-equiv Content-Type among its
// first 1024 bytes, lower case, as written ("gb2312"); none when it declares none.
std::optional<std::string> declaredCharset(std::string_view bytes);

// A page's text as UTF-8, the form the HTML parser takes: the charset of its byte order mark,
// else the encoding chosen, else the one it declares (when a converter knows that name and
// reads ASCII as ASCII, as the declaration was read),
// else what detectEncoding finds, as plain text is read. The GBK names (gb2312, gbk) are read
// as GB18030, which holds GBK, as browsers do; a declared UTF-16 cannot be, as the
// declaration was read as ASCII, and means UTF-8.
std::string pageAsUtf8(std::string_view bytes, EncodingChoice choice);

}  // namespace lumrask
