/*
 * Builds the stop words in layers, the built-in ones first, then one user file.
 */
#include "pipeline/stop_list.h"

#include "platform/file_system.h"

namespace lumrask {

StopListLoad loadStopWords(const StopListChoice& choice) {
    StopListLoad result;
    if (choice.none) return result;
    result.words.add(StopWords::builtIn());
    const std::string path = choice.file.value_or(
        defaultStopListPath(choice.programFolder, choice.userDataFolder, fileExists));
    // Only the default path is tested here; a named one goes to addFile even when nothing is
    // there.
    if (!choice.file && !fileExists(path)) return result;
    result.load = result.words.addFile(path, choice.file ? FileOrigin::Named : FileOrigin::Found);
    result.path = path;
    return result;
}

}  // namespace lumrask
