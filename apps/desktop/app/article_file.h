#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace lumrask {

struct ArticleReader;

// The largest article file the editor opens. The editor lays out and the matcher walks the
// whole text; far beyond this, opening and every extraction keep the window waiting for
// seconds.
inline constexpr uint64_t kMaxArticleFileBytes = uint64_t{16} << 20;

// An article file as the editor takes it: its text, and the reader that read it.
struct ArticleFileText {
    QString text;
    const ArticleReader* reader = nullptr;
};

// Reads an article file for the editor through the article source, as lumrask-cli reads it:
// a text file decoded (GBK, UTF-8 with or without a byte order mark, UTF-16 with one), a web
// page's main content, or with allText all its text; every character as it is: only what is
// matched goes through GBK. Fails with "Cannot open file PATH" as readWholeFile does, before
// reading it when the file has more than maxBytes bytes, and as its reader fails.
ArticleFileText readArticleFile(const std::string& path, uint64_t maxBytes, bool allText = false);

}  // namespace lumrask
