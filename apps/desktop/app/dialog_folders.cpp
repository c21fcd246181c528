/*
 * Chooses among three folders using checks the caller passes in, so the choice itself touches no
 * file system.
 */
#include "app/dialog_folders.h"

namespace lumrask {

std::string lexiconDialogFolder(const DialogFolderChoice& choice,
                                const std::function<bool(const std::string&)>& isFolder,
                                const std::function<bool(const std::string&)>& isWritable) {
    if (!choice.lastFolder.empty() && isFolder(choice.lastFolder)) return choice.lastFolder;
    // Without a per-user folder, isWritable is not even asked.
    if (choice.userDataFolder.empty() || isWritable(choice.programFolder)) {
        return choice.programFolder;
    }
    return choice.userDataFolder;
}

}  // namespace lumrask
