/*
 * Decodes the buffer whole, so characters split between add calls survive.
 */
#include "readers/gathered_text.h"

#include "text/qt_strings.h"

namespace lumrask {

std::u16string GatheredText::toUtf16() const {
    return decodeUnicode(utf8_, TextReading{}).toStdU16String();
}

}  // namespace lumrask
