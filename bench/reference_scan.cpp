/*
 * Counts occurrences of the list's entries in the article and appends those found to the table, in
 * list order.
 */
#include "reference_scan.h"

namespace lumrask::bench {

void referenceScan(const LexiconList& list, std::string_view article, ResultTable& table) {
    const size_t s = article.size();
    for (int32_t i = 0; i < list.count(); ++i) {
        const std::string_view entry = list.entry(i);
        const size_t l = entry.size();
        // Keeps the unsigned s - l below from wrapping and entry[0] from reading an empty entry.
        if (l > s || l == 0) continue;
        int32_t count = 0;
        for (size_t k = 0; k <= s - l; ++k) {
            if (article[k] != entry[0]) continue;
            size_t j = 1;
            while (j < l && article[k + j] == entry[j]) ++j;
            // Overlapping matches count too: "aa" in "aaa" gives 2.
            if (j == l) ++count;
        }
        if (count > 0) table.append(entry, count);
    }
}

}  // namespace lumrask::bench
