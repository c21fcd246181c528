#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace lumrask {

// The largest article file the editor opens. The editor lays out and the matcher walks the
// whole text; far beyond this, opening and every extraction keep the window waiting for
// seconds.
inline constexpr uint64_t kMaxArticleFileBytes = uint64_t{16} << 20;

// Reads an article file for the editor, decoded as lumrask-cli decodes it (GBK, UTF-8 with or
// without a byte order mark, UTF-16 with one), every character as it is: only what is matched
// goes through GBK. Fails with "Cannot open file PATH" as readWholeFile does, and before reading
// it when the file has more than maxBytes bytes.
QString readArticleFile(const std::string& path, uint64_t maxBytes);

}  // namespace lumrask
