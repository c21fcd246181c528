/*
 * Walks folders with an explicit stack of sorted listings instead of recursion, so that the walk
 * can stop at each item and resume on the next call. next() empties that stack first, then takes
 * another argument, and turns to the list once the arguments are used up. Failures travel as items
 * holding an exception, so the caller can report one and keep asking.
 */
#include "corpus_input.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/error.h"

namespace lumrask::cli {

namespace fs = std::filesystem;

bool isFolderArgument(const std::string& argument) {
    // With the error_code overload a path that cannot be examined does not throw; it counts as no
    // folder and goes on as a file name.
    std::error_code error;
    return argument != "-" && fs::is_directory(argument, error);
}

CorpusInput::CorpusInput(std::vector<std::string> arguments, std::vector<std::string> globs,
                         std::istream* list, bool nulSeparated)
    : arguments_(std::move(arguments)),
      globs_(std::move(globs)),
      list_(list),
      nulSeparated_(nulSeparated) {}

bool CorpusInput::wanted(const fs::path& name) const {
    // With no flags set, a star also matches a leading dot, so hidden files can match. Without
    // globs nothing does.
    return std::any_of(globs_.begin(), globs_.end(), [&](const std::string& glob) {
        return ::fnmatch(glob.c_str(), name.c_str(), 0) == 0;
    });
}

// Lists the folder and goes down into it; a folder that cannot be listed is the item.
std::optional<CorpusItem> CorpusInput::enter(const fs::path& folder) {
    Folder entered{folder, {}, 0};
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        entered.names.push_back(it->path().filename());
    }
    // Catches a failure to open as well as one midway; in both cases the names gathered so far are
    // dropped with the local listing.
    if (error) {
        // Thrown and caught at once, only to get an exception_ptr for the item.
        try {
            throwCannotReadFolder(folder.string(), error.message());
        } catch (...) {
            return CorpusItem{folder.string(), std::current_exception()};
        }
    }
    std::sort(entered.names.begin(), entered.names.end());
    folders_.push_back(std::move(entered));
    return std::nullopt;
}

std::optional<CorpusItem> CorpusInput::nextInFolders() {
    while (!folders_.empty()) {
        Folder& folder = folders_.back();
        if (folder.next == folder.names.size()) {
            folders_.pop_back();
            continue;
        }
        const fs::path name = folder.names[folder.next++];  // enter() moves the listings
        const fs::path path = folder.path / name;
        std::error_code error;
        // Looks at the entry itself, not at a link's target. If the status cannot be had, the
        // entry is neither folder nor link and is still judged by its name.
        const fs::file_status own = fs::symlink_status(path, error);
        if (fs::is_directory(own)) {
            if (std::optional<CorpusItem> failed = enter(path)) return failed;
            continue;
        }
        // A link to a folder is passed over; any other match is read, or refused by name.
        if (fs::is_symlink(own) && fs::is_directory(fs::status(path, error))) continue;
        if (wanted(name)) return CorpusItem{path.string(), nullptr};
    }
    return std::nullopt;
}

std::optional<CorpusItem> CorpusInput::next() {
    for (;;) {
        if (std::optional<CorpusItem> found = nextInFolders()) {
            gave_ = true;
            return found;
        }
        // The exchange also clears gave_ for the next folder. An unreadable subfolder counts as
        // something given, so it brings no second complaint here.
        if (!walked_.empty() && !std::exchange(gave_, false)) {
            try {
                throwNoFileMatches(walked_, globs_);
            } catch (...) {
                return CorpusItem{std::exchange(walked_, {}), std::current_exception()};
            }
        }
        walked_.clear();
        if (nextArgument_ < arguments_.size()) {
            const std::string& argument = arguments_[nextArgument_++];
            if (!isFolderArgument(argument)) {
                return CorpusItem{argument, nullptr, FileOrigin::Named};
            }
            if (std::optional<CorpusItem> failed = enter(argument)) return failed;
            // Set only after enter() succeeds, so an unreadable folder gives one failure and not a
            // no-match one too.
            walked_ = argument;
            continue;
        }
        if (!list_) return std::nullopt;
        std::string line;
        if (!std::getline(*list_, line, nulSeparated_ ? '\0' : '\n')) return std::nullopt;
        if (!nulSeparated_ && line.ends_with('\r')) line.pop_back();
        // Empty lines are skipped; a folder named in the list is handed out as it stands, not
        // walked.
        if (!line.empty()) return CorpusItem{line, nullptr};
    }
}

}  // namespace lumrask::cli
