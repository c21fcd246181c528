#include "text/article_positions.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/qt_strings.h"

namespace lumrask {

namespace {

// How many characters one unit of the BMP gives: 1, or 0 when the converter leaves it out.
// Asked of the converter once per unit and thread, the first time the unit is met.
int bmpCharacters(char16_t unit) {
    thread_local std::array<int8_t, 0x10000> known = [] {
        std::array<int8_t, 0x10000> table;
        table.fill(-1);
        return table;
    }();
    int8_t& characters = known[unit];
    if (characters < 0) characters = encodeGbk(QStringView(&unit, 1)).empty() ? 0 : 1;
    return characters;
}

}  // namespace

ArticlePositions::ArticlePositions(QStringView text) {
    qsizetype shift = 0;
    size_t character = 0;
    // `units` units of the text give `given` characters; the characters after them stand
    // shifted by the difference.
    const auto advance = [&](qsizetype units, size_t given) {
        const qsizetype next = shift + units - static_cast<qsizetype>(given);
        character += given;
        if (next == shift) return;
        shift = next;
        if (steps_.empty() || steps_.back().character != character) {
            steps_.push_back({character, shift, 0});
        }
        steps_.back().shift = shift;
        if (given == 0) steps_.back().leftOut += units;
    };
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            advance(2, 2);
            i += 2;
        } else if (unit == u'\r' || unit == u'\n') {
            advance(1, 2);
            ++i;
        } else if (unit < 0x80) {
            advance(1, 1);
            ++i;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            advance(2, encodeGbk(text.sliced(i, 2)).empty() ? 0 : 1);
            i += 2;
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate becomes '?', but a high one that ends the text is dropped.
            advance(1, QChar::isHighSurrogate(unit) && i + 1 == text.size() ? 0 : 1);
            ++i;
        } else {
            advance(1, static_cast<size_t>(bmpCharacters(unit)));
            ++i;
        }
    }
    characters_ = character;
}

const ArticlePositions::Step* ArticlePositions::stepAt(size_t character) const {
    const auto after =
        std::upper_bound(steps_.begin(), steps_.end(), character,
                         [](size_t c, const Step& step) { return c < step.character; });
    return after == steps_.begin() ? nullptr : &*std::prev(after);
}

qsizetype ArticlePositions::textPosition(size_t character) const {
    character = std::min(character, characters_);
    const Step* step = stepAt(character);
    return static_cast<qsizetype>(character) + (step ? step->shift : 0);
}

qsizetype ArticlePositions::textEnd(size_t character) const {
    character = std::min(character, characters_);
    const Step* step = stepAt(character);
    if (!step) return static_cast<qsizetype>(character);
    const qsizetype leftOut = step->character == character ? step->leftOut : 0;
    return static_cast<qsizetype>(character) + step->shift - leftOut;
}

}  // namespace lumrask
