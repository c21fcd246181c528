#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// GBK bytes as UTF-8, as gbkToUtf16 (text/gbk_conversion.h) reads them.
std::string gbkToUtf8(std::string_view bytes);

}  // namespace lumrask
