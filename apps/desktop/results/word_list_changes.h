#pragma once

#include <span>
#include <string>
#include <vector>

namespace lumrask {

// What a word list window saves: the words it holds now that the file did not, in the order the
// window holds them, and the words the file held that the window no longer does; each once.
struct WordListChanges {
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

// The changes from the words read (or last saved) to those held now.
WordListChanges wordListChanges(std::span<const std::string> saved,
                                std::span<const std::string> now);

}  // namespace lumrask
