#pragma once

#include <span>
#include <string_view>

namespace lumrask {

// The data files compiled into the program. Names and types are matched without regard to
// case, so "f1" of type "keywords" finds "F1" of type "KEYWORDS". Fails with "Resource NAME not
// found" when there is none.
std::span<const unsigned char> findResource(std::string_view name, std::string_view type);

}  // namespace lumrask
