/*
 * Compares two word lists as sets, so a new order or repeated words alone yield no change, and
 * reports the differences in list order.
 */
#include "results/word_list_changes.h"

#include <set>

namespace lumrask {

WordListChanges wordListChanges(std::span<const std::string> saved,
                                std::span<const std::string> now) {
    const std::set<std::string> before(saved.begin(), saved.end());
    const std::set<std::string> after(now.begin(), now.end());
    WordListChanges changes;
    // Both loops can share this set, since no word can be both added and removed.
    std::set<std::string> seen;
    for (const std::string& word : now) {
        if (!before.contains(word) && seen.insert(word).second) changes.added.push_back(word);
    }
    for (const std::string& word : saved) {
        if (!after.contains(word) && seen.insert(word).second) changes.removed.push_back(word);
    }
    return changes;
}

}  // namespace lumrask
