#pragma once

#include <functional>
#include <string>

namespace lumrask {

// Where the load dialog ("载入词库") opens: the folder it was last left in, while that is a
// folder; else the program's folder, where the default user lexicon is kept, when the user may
// write there; else the per-user data folder, where an installed program keeps the user's files.
struct DialogFolderChoice {
    std::string lastFolder;  // empty: none remembered
    std::string programFolder;
    std::string userDataFolder;
};
std::string lexiconDialogFolder(const DialogFolderChoice& choice,
                                const std::function<bool(const std::string&)>& isFolder,
                                const std::function<bool(const std::string&)>& isWritable);

}  // namespace lumrask
