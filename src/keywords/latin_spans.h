#pragma once

// Inside src/keywords only: the Latin text of an article that is no word of it: addresses,
// paths, options and key combinations (see findLatinSpans).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumrask::keywords_detail {

struct LatinSpans {
    // Per Latin term (case-folded), its occurrences that are not words of the article: inside a
    // URL, an e-mail address, a file path or an option, or a key combination or its modifier
    // alone, counted in its family instead.
    std::unordered_map<std::string, int32_t> inside;
    // The key combinations' families, in the order first seen: the modifier as first spelled
    // (Ctrl), and how often it is pressed, alone or in a combination (Ctrl+C, Ctrl+Shift+V).
    std::vector<std::pair<std::string, int32_t>> families;

    int32_t insideOf(std::string_view folded) const {
        const auto it = inside.find(std::string(folded));
        return it == inside.end() ? 0 : it->second;
    }
};

// The spans of the article's characters (codes as EntryTrie::walk gives them: ASCII's byte << 8)
// that are runs of printable ASCII without blanks, brackets or quotes, and are:
// - a URL (holds "://" or starts with "www."), or an e-mail address (letters, '@', a domain with
//   a '.'): its terms are not words, so http, www, org never rank;
// - a file path (starts with '/', "~/", "./" or "../" and holds a letter): its folders' terms
//   (usr, share, etc), while the file's name (fstab of /etc/fstab) is a word;
// - an option (starts with '-' and a letter, or "--" and a letter): --verbose, -rf;
// - a key combination (a modifier, '+', and a key, more modifiers between: Ctrl+C,
//   Ctrl+Shift+V), or a modifier alone (Ctrl): each counts once in its first modifier's family.
// A span's terms are those findLatinTerms finds in it, as the view finds them in the article.
void findLatinSpans(std::span<const uint16_t> codes, LatinSpans& out);

}  // namespace lumrask::keywords_detail
