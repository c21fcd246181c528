#pragma once

#include <string>

namespace lumrask::excel {

// What is wrong with the .xlsx package at path, read back as a reader would: not a complete
// zip file, a part whose data does not inflate to the size and checksum its entry gives, an
// empty part, or an XML part that stops before its root element is closed. Empty when the
// package is whole. libxlsxwriter goes on past failed writes of its parts, so this is how a
// full disk shows.
std::string findPackageFault(const std::string& path);

}  // namespace lumrask::excel
