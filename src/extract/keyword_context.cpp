#include "extract/keyword_context.h"

#include <array>

#include "text/gbk_rules.h"

namespace lumrask {

namespace {

using gbk::characterLength;

// CR LF shows as one space, so that a line break is one gap, as in the editor. The bytes are
// walked by characters: only a character of one byte is a control character.
std::string oneLine(std::string_view bytes) {
    std::string line;
    line.reserve(bytes.size());
    for (size_t k = 0; k < bytes.size(); k += characterLength(bytes, k)) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (characterLength(bytes, k) == 2) {
            line.append(bytes, k, 2);
        } else if (b == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
            continue;
        } else {
            line += b < 0x20 || b == 0x7F ? ' ' : bytes[k];
        }
    }
    return line;
}

}  // namespace

// One pass over the characters. Stepping back through GBK is ambiguous (a trail byte may look
// like a lead byte), so the starts of the last characters are kept in a ring for the context
// before each occurrence.
std::vector<KeywordOccurrence> findKeywordOccurrences(std::string_view article,
                                                      std::string_view keyword) {
    std::vector<KeywordOccurrence> found;
    if (keyword.empty()) return found;
    std::array<size_t, kContextCharacters + 1> recent{};
    const char first = keyword.front();
    size_t character = 0;
    for (size_t k = 0; k < article.size(); k += characterLength(article, k), ++character) {
        recent[character % recent.size()] = k;
        if (article[k] != first || article.compare(k, keyword.size(), keyword) != 0) continue;

        KeywordOccurrence at;
        at.byteBegin = k;
        at.charBegin = character;
        at.contextBegin =
            character < kContextCharacters ? 0 : recent[(character + 1) % recent.size()];
        size_t end = k;
        size_t endCharacter = character;
        while (end < k + keyword.size()) {
            end += characterLength(article, end);
            ++endCharacter;
        }
        at.byteEnd = end;
        at.charEnd = endCharacter;
        for (size_t n = 0; n < kContextCharacters && end < article.size(); ++n) {
            end += characterLength(article, end);
        }
        at.contextEnd = end;
        found.push_back(at);
    }
    return found;
}

KeywordContextLine keywordContextLine(std::string_view article, const KeywordOccurrence& at) {
    return {
        oneLine(article.substr(at.contextBegin, at.byteBegin - at.contextBegin)),
        oneLine(article.substr(at.byteBegin, at.byteEnd - at.byteBegin)),
        oneLine(article.substr(at.byteEnd, at.contextEnd - at.byteEnd)),
    };
}

}  // namespace lumrask
