#pragma once

#include <QString>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/error.h"
#include "text/qt_strings.h"

// What the tests of text files write and read back: a text in GBK or UTF-16, a file's bytes,
// the message of an error.
namespace lumrask::testing_support {

inline std::string gbk(const char* utf8) { return encodeGbk(QString::fromUtf8(utf8)); }

// UTF-16 with a byte order mark unless bom is false.
inline std::string utf16(const char* utf8, bool bigEndian = false, bool bom = true) {
    std::string bytes = !bom ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The message of the Error that f throws, or "no error".
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace lumrask::testing_support
