#pragma once

#include <QString>
#include <functional>
#include <string>

#include "base/error.h"

// What the readers' tests compare: a reader's text as UTF-8, or the message of its error.
namespace lumrask::testing_support {

inline std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// The reader's text as UTF-8, or "error: MESSAGE".
inline std::string textOrError(const std::function<std::u16string()>& read) {
    try {
        return utf8(read());
    } catch (const Error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace lumrask::testing_support
