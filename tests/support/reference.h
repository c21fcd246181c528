#pragma once

// Plain, obviously correct versions of the lexicon line rule and of the matcher, for checking
// the fast ones against.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumrask::reference {

// The line rule, step by step as the program documents it.
inline std::vector<std::string> splitEntries(std::string_view t) {
    std::vector<std::string> entries;
    size_t cursor = 0;
    while (cursor < t.size() && t[cursor] != '\0') {
        std::string entry;
        while (cursor < t.size() && t[cursor] != '\0' && t[cursor] != '\n' && t[cursor] != '\r') {
            entry += t[cursor++];
        }
        entries.push_back(entry);
        if (cursor < t.size() && t[cursor] == '\r') ++cursor;
        if (cursor < t.size() && t[cursor] == '\n') ++cursor;
    }
    return entries;
}

// Start positions of the article's characters: a byte 0x81-0xFE and the byte after it form one
// character, any other byte is one.
inline std::vector<size_t> characterStarts(std::string_view article) {
    std::vector<size_t> starts;
    for (size_t k = 0; k < article.size();) {
        starts.push_back(k);
        const auto b = static_cast<unsigned char>(article[k]);
        k += (b >= 0x81 && b <= 0xFE && k + 1 < article.size()) ? 2 : 1;
    }
    return starts;
}

// Every non-empty entry, in list order, with the number of character starts at which its bytes
// stand; entries that do not occur are left out.
inline std::vector<std::pair<std::string, int>> match(const std::vector<std::string>& entries,
                                                      std::string_view article) {
    const std::vector<size_t> starts = characterStarts(article);
    std::vector<std::pair<std::string, int>> hits;
    for (const std::string& e : entries) {
        if (e.empty()) continue;
        int count = 0;
        for (size_t k : starts) {
            if (article.substr(k, e.size()) == e) ++count;
        }
        if (count > 0) hits.emplace_back(e, count);
    }
    return hits;
}

}  // namespace lumrask::reference
