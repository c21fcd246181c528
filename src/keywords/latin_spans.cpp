// Addresses, paths, options and key combinations. Program documentation is full of them, and
// cut into Latin terms they rank as words: http and www of every link, usr and share of every
// path, each Ctrl+... combination a term of its own. The article's characters are read once;
// only the few runs of printable ASCII that hold one of their marks (':', '@', '/', '-', '+',
// "www.") are looked at closer, and their terms found as the view finds them.

#include "keywords/latin_spans.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "keywords/latin_terms.h"
#include "keywords/recommended_keywords.h"

namespace lumrask::keywords_detail {

namespace {

// A character of a span: printable ASCII but blanks, brackets, quotes and the punctuation that
// ends a sentence around a link (',' ';'); '.' and ':' stay, a trailing one is cut off after.
bool inSpan(uint16_t code) {
    if ((code & 0xFF) != 0) return false;  // double-byte
    const auto c = static_cast<char>(code >> 8);
    if (c <= ' ' || c > '~') return false;
    static constexpr std::string_view kOut = "()[]{}<>\"'`,;";
    return kOut.find(c) == std::string_view::npos;
}

constexpr std::array<std::string_view, 8> kModifiers = {"ctrl",  "alt", "shift", "meta",
                                                        "super", "cmd", "win",   "fn"};

bool isModifier(std::string_view folded) {
    return std::find(kModifiers.begin(), kModifiers.end(), folded) != kModifiers.end();
}

bool hasLetter(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool isAddress(std::string_view s) {
    if (s.find("://") != std::string_view::npos || s.starts_with("www.")) return true;
    const size_t at = s.find('@');
    return at != std::string_view::npos && at > 0 && hasLetter(s.substr(0, at)) &&
           s.find('.', at) != std::string_view::npos;
}

bool isPath(std::string_view s) {
    return (s.starts_with("/") || s.starts_with("~/") || s.starts_with("./") ||
            s.starts_with("../")) &&
           hasLetter(s);
}

bool isOption(std::string_view s) {
    const std::string_view rest = s.substr(s.starts_with("--") ? 2 : s.starts_with("-") ? 1 : 0);
    return rest.size() < s.size() && !rest.empty() &&
           std::isalpha(static_cast<unsigned char>(rest[0]));
}

// The first modifier of a key combination (Ctrl+C, ctrl+shift+v, Alt+F4) or of a modifier
// alone, as spelled; empty for neither.
std::string_view modifierOf(std::string_view s) {
    const size_t plus = s.find('+');
    const std::string_view first = s.substr(0, plus);
    if (!isModifier(foldLatin(first))) return {};
    if (plus == std::string_view::npos) return first;
    // Modifiers, then one key of letters or digits.
    std::string_view rest = s.substr(plus + 1);
    for (;;) {
        const size_t next = rest.find('+');
        const std::string_view part = rest.substr(0, next);
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c));
            }))
            return {};
        if (next == std::string_view::npos) return first;
        if (!isModifier(foldLatin(part))) return {};
        rest = rest.substr(next + 1);
    }
}

}  // namespace

void findLatinSpans(std::span<const uint16_t> codes, LatinSpans& out) {
    out.inside.clear();
    out.families.clear();
    std::unordered_map<std::string, size_t> familyOf;  // folded modifier -> its place
    std::string text;
    for (size_t i = 0; i < codes.size();) {
        if (!inSpan(codes[i])) {
            ++i;
            continue;
        }
        text.clear();
        for (; i < codes.size() && inSpan(codes[i]); ++i)
            text.push_back(static_cast<char>(codes[i] >> 8));
        std::string_view s = text;
        while (!s.empty() && (s.back() == '.' || s.back() == ':')) s.remove_suffix(1);
        // Most runs are words: only those with a mark of a span, or short enough to be a
        // modifier, are looked at closer.
        if (s.size() < 2 || (s.size() > 5 && s.find_first_of(":@/-+") == std::string_view::npos &&
                             !s.starts_with("www.")))
            continue;
        const std::string_view modifier = modifierOf(s);
        if (!modifier.empty()) {
            const std::string folded = foldLatin(modifier);
            const auto [at, added] = familyOf.try_emplace(folded, out.families.size());
            if (added) out.families.emplace_back(std::string(modifier), 0);
            ++out.families[at->second].second;
        } else if (isPath(s) && !isAddress(s)) {
            // A file's name is a word of the article (/etc/fstab names fstab), its folders not.
            const size_t slash = s.find_last_of('/');
            s = slash + 1 == s.size() ? s : s.substr(0, slash);
        } else if (!(isAddress(s) || isOption(s))) {
            continue;
        }
        for (const LatinTerm& t : findLatinTerms(s)) out.inside[foldLatin(t.spelling)] += t.count;
    }
}

}  // namespace lumrask::keywords_detail
