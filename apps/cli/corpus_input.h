#pragma once

#include <exception>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace lumrask::cli {

// One input of a corpus: an article to read, or a folder that could not be read, reported at
// its place among the articles.
struct CorpusItem {
    std::string name;  // as given or as found in a folder; "-" is standard input
    std::exception_ptr failure;
    // Named: an argument of the command line. A file found in a folder, or named in the list,
    // which a program such as find may have made, is Found.
    FileOrigin origin = FileOrigin::Found;
};

// The articles of a command line, one at a time, so that a corpus of any size is walked in the
// memory of one folder's listing: each argument in turn ("-" and files as they stand, folders
// walked), then the names read from the list.
//
// A folder gives the files in it and in its subfolders whose names match one of the globs
// (fnmatch), in the order of their names' bytes, folder by folder, a subfolder where its name
// falls. Links to folders are not followed, so a link loop cannot hold the walk up. A folder
// argument that gives nothing is a failure item of its own, at its place: a glob mistyped is
// no empty corpus.
class CorpusInput {
  public:
    // list: one path a line (CR LF or LF), or ended by NUL bytes when nulSeparated; may be null.
    CorpusInput(std::vector<std::string> arguments, std::vector<std::string> globs,
                std::istream* list, bool nulSeparated);

    std::optional<CorpusItem> next();

  private:
    struct Folder {
        std::filesystem::path path;
        std::vector<std::filesystem::path> names;  // sorted
        size_t next = 0;
    };

    std::optional<CorpusItem> nextInFolders();
    std::optional<CorpusItem> enter(const std::filesystem::path& folder);
    bool wanted(const std::filesystem::path& name) const;

    std::vector<std::string> arguments_;
    size_t nextArgument_ = 0;
    std::vector<std::string> globs_;
    std::istream* list_;
    bool nulSeparated_;
    std::vector<Folder> folders_;  // the walk's path from the argument down
    std::string walked_;           // the folder argument walked ("": none)
    bool gave_ = false;            // ... gave an item
};

// Whether an argument names a folder to walk (a link to one counts).
bool isFolderArgument(const std::string& argument);

}  // namespace lumrask::cli
