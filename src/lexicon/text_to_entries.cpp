/*
 * Cuts a byte text into offset and length pairs in two passes, one to count and one to split,
 * copying no bytes.
 */
#include "lexicon/text_to_entries.h"

#include <algorithm>
#include <limits>

#include "base/error.h"

namespace lumrask {

LargeVector<EntrySpan> splitEntries(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) throwTooLarge("The lexicon text");
    LargeVector<EntrySpan> entries;
    const char* const data = text.data();
    const size_t size = text.size();
    // One entry per line end, give or take: a single counting pass saves every reallocation.
    entries.reserve(static_cast<size_t>(std::count(data, data + size, '\n')) + 1);

    size_t cursor = 0;
    while (cursor < size && data[cursor] != '\0') {
        size_t end = cursor;
        while (end < size && data[end] != '\n' && data[end] != '\r' && data[end] != '\0') ++end;
        entries.push_back({static_cast<uint32_t>(cursor), static_cast<uint32_t>(end - cursor)});
        cursor = end;
        // CR is tested before LF, so CR LF is skipped as one end while LF CR counts as two:
        // "a\r\nb" gives {0, 1} and {3, 1}.
        if (cursor < size && data[cursor] == '\r') ++cursor;
        if (cursor < size && data[cursor] == '\n') ++cursor;
    }
    return entries;
}

}  // namespace lumrask
