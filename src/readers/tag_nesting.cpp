#include "readers/tag_nesting.h"

#include <algorithm>
#include <array>
#include <string>

namespace lumrask {

namespace {

// Void elements, elements whose end tag may be left out (the next of their kind or their
// parent's end closes them) and those a start tag of their kind closes: none of them deepens
// the tree however many stay unclosed.
constexpr std::array<std::string_view, 40> kNeverDeeper{
    "area",   "base",  "basefont", "bgsound",  "br",      "col",    "embed",    "frame",
    "hr",     "image", "img",      "input",    "keygen",  "link",   "meta",     "param",
    "source", "track", "wbr",      "p",        "li",      "dt",     "dd",       "tr",
    "td",     "th",    "thead",    "tbody",    "tfoot",   "option", "optgroup", "rb",
    "rt",     "rtc",   "rp",       "colgroup", "caption", "html",   "head",     "body"};
constexpr std::array<std::string_view, 4> kClosedByTheirKind{"a", "nobr", "button", "form"};

// Elements whose content is text up to their end tag.
constexpr std::array<std::string_view, 9> kRawText{
    "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"};

template <size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isNameCharacter(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '-'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tag name at s[i], lower case (at most a few letters are kept: longer names are none of
// the ones looked for); i moves past it.
std::string tagName(std::string_view s, size_t& i) {
    std::string name;
    for (; i < s.size() && isNameCharacter(s[i]); ++i) {
        if (name.size() < 16) name += lower(s[i]);
    }
    return name;
}

// Where the end tag of the raw text element `name` begins at or after i; npos when it never
// comes.
size_t rawTextEnd(std::string_view s, size_t i, const std::string& name) {
    for (i = s.find("</", i); i != std::string_view::npos; i = s.find("</", i + 2)) {
        size_t at = i + 2;
        if (tagName(s, at) == name) return i;
    }
    return std::string_view::npos;
}

}  // namespace

size_t mostOpenTags(std::string_view s) {
    size_t open = 0, most = 0;
    for (size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i)) {
        ++i;
        if (s.substr(i, 3) == "!--") {
            i = s.find("-->", i + 3);
            if (i == std::string_view::npos) break;
            continue;
        }
        const bool end = i < s.size() && s[i] == '/';
        if (end) ++i;
        if (i >= s.size() || !isLetter(s[i])) continue;
        const std::string name = tagName(s, i);
        if (among(kNeverDeeper, name) || among(kClosedByTheirKind, name)) continue;
        if (end) {
            open -= open > 0;
            continue;
        }
        if (name == "plaintext") break;  // the rest of the page is its text
        if (among(kRawText, name)) {
            i = rawTextEnd(s, i, name);
            if (i == std::string_view::npos) break;
            continue;
        }
        const size_t close = s.find('>', i);
        if (close != std::string_view::npos && s[close - 1] == '/') continue;  // XHTML's <x/>
        most = std::max(most, ++open);
    }
    return most;
}

}  // namespace lumrask
