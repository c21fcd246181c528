// What the word list window writes into its file: the words added and removed since it was read.
#include "results/word_list_changes.h"

#include <gtest/gtest.h>

namespace lumrask {
namespace {

TEST(WordListChanges, AreTheWordsAddedInOrderAndThoseRemovedEachOnce) {
    using Words = std::vector<std::string>;
    const struct {
        const char* name;
        Words saved;
        Words now;
        Words added;
        Words removed;
    } cases[] = {
        {"none", {"a", "b"}, {"b", "a"}, {}, {}},
        {"added in the window's order", {"a"}, {"a", "c", "b", "c"}, {"c", "b"}, {}},
        {"removed, a copy of it too", {"a", "b", "a", "c"}, {"c"}, {}, {"a", "b"}},
        // One copy of two stays: the word is still there.
        {"one copy of two", {"a", "a"}, {"a"}, {}, {}},
        {"both ways", {"a", "b"}, {"b", "d"}, {"d"}, {"a"}},
    };
    for (const auto& c : cases) {
        const WordListChanges changes = wordListChanges(c.saved, c.now);
        EXPECT_EQ(changes.added, c.added) << c.name;
        EXPECT_EQ(changes.removed, c.removed) << c.name;
    }
}

}  // namespace
}  // namespace lumrask
