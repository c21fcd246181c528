#include "readers/html_reader.h"

#include <QString>

#include "base/error.h"
#include "readers/html_charset.h"
#include "readers/main_content.h"
#include "readers/page_blocks.h"

namespace lumrask {

namespace {

// As far as the beginning of a page is looked at for its first tag.
constexpr size_t kSniffBytes = 4096;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

// Whether s begins with the name, ended there (by a space, '>', '/' or the end).
bool startsWithName(std::string_view s, std::string_view name) {
    return startsWithNoCase(s, name) && (s.size() == name.size() || isSpace(s[name.size()]) ||
                                         s[name.size()] == '>' || s[name.size()] == '/');
}

}  // namespace

bool looksLikeHtml(std::string_view bytes) {
    std::string_view s = bytes.substr(0, kSniffBytes);
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    for (;;) {
        while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
        const std::string_view end = s.starts_with("<?xml")  ? "?>"
                                     : s.starts_with("<!--") ? "-->"
                                                             : "";
        if (end.empty()) break;
        const size_t at = s.find(end);
        if (at == std::string_view::npos) return false;
        s.remove_prefix(at + end.size());
    }
    return startsWithName(s, "<html") || startsWithName(s, "<!doctype html");
}

std::u16string readHtml(std::string_view bytes, const HtmlReading& how) {
    const std::string utf8 = pageAsUtf8(bytes, how.encoding);
    // Browsers show such a file all the same; here its words would be noise among the counts.
    if (utf8.find('\0') != std::string::npos) throwZeroBytesInPage();
    const PageBlocks page = pageBlocks(utf8);
    const std::vector<bool> kept =
        how.allText ? std::vector<bool>(page.blocks.size(), true) : mainContent(page);
    std::string text;
    for (size_t i = 0; i < page.blocks.size(); ++i) {
        if (!kept[i]) continue;
        if (!text.empty()) text += '\n';
        text += page.blocks[i].text;
    }
    return QString::fromStdString(text).toStdU16String();
}

}  // namespace lumrask
