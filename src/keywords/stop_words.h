#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lexicon/user_lexicon_file.h"

namespace lumrask {

// Words the recommended view leaves out: function words and words of every kind of text. Words
// are GBK; ASCII letters are matched without regard to case.
class StopWords {
  public:
    StopWords() = default;
    // The built-in list (resources/stop-words.txt, resource "F4" of type "STOPWORDS"), loaded on
    // first use.
    static const StopWords& builtIn();

    void add(std::string_view word);
    // Takes a word out again; the filter keeps its bits, which only cost a lookup.
    void remove(std::string_view word);
    void add(const StopWords& other);
    // Adds the words of a user stop list file, one a line, in GBK, UTF-8 or UTF-16 as user
    // lexicons are (lines GBK cannot hold are left out and counted). Fails with "Cannot open
    // file PATH" when the file cannot be opened.
    UserLexiconLoad addFile(const std::string& path, FileOrigin origin = FileOrigin::Found);
    UserLexiconLoad addText(std::string bytes);

    bool contains(std::string_view word) const;
    size_t size() const { return words_.size(); }

  private:
    void addList(const LexiconList& list);
    void insert(std::string folded);
    void mark(std::string_view folded);
    bool maybe(std::string_view folded) const;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> words_;
    // A Bloom filter of the words, two bits a word of at least 16, so that most keywords, which
    // are not stop words, are turned away without hashing them into the set.
    std::vector<uint64_t> filter_;
    uint64_t filterMask_ = 0;
};

// The name of the user stop list.
inline constexpr std::string_view kStopListName = "lumrask.StopWords";

// Where the user stop list is: beside the program when a file of that name is there, otherwise
// in the per-user data folder, where "不再推荐" then creates it. Folders may end in "/" or not.
std::string defaultStopListPath(std::string_view programFolder, std::string_view userDataFolder,
                                const std::function<bool(const std::string&)>& fileExists);

// What appendStopWords wrote, so that it can be taken back: the bytes and where they went.
struct StopListAppend {
    std::string path;
    bool created = false;  // the file was not there before
    size_t offset = 0;
    std::string bytes;  // empty: nothing was written
};

// Appends words (GBK) to a stop list file, one a line, in the file's own encoding (a file that
// does not exist yet is created as UTF-8), after a line break if the file does not end in one.
// The file is never truncated; the words go in with one write, so that a reader or another
// writer sees all of them or none. Fails with "Cannot open file PATH" when it cannot be read,
// "Cannot write file PATH" when it cannot be written, and at once, as openRegularFile, when it is
// a FIFO, a device or a socket.
StopListAppend appendStopWords(const std::string& path, std::span<const std::string> words);

// Takes what appendStopWords wrote out of the file again, the rest byte for byte as it is, and
// removes a file the append created when nothing else is left in it. The bytes are looked for
// where they went, else at their last place (the file is only ever appended to, but another
// writer may have appended after them). The new content is written beside the file and moved
// over it, so that a reader never finds half of it. A file that is gone holds nothing to take
// out. Fails when the bytes are no longer in the file, and as writeOutputFile does.
void takeBackStopWords(const StopListAppend& appended);

}  // namespace lumrask
