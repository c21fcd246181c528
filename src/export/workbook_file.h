#pragma once

#include <functional>
#include <string>

namespace lumrask::excel {

// Writes a file through write(temporaryPath) into a temporary file in the target's folder and
// moves it into place only when it is complete, so a reader never sees half a workbook. A
// failure removes the temporary file.

// Under a new name in folder: stem + ".xlsx", or stem + " (2).xlsx" and so on when taken.
// Returns the path.
std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const std::function<void(const std::string&)>& write);

// As path; an existing file there is an error unless replace is set.
void saveAsFile(const std::string& path, bool replace,
                const std::function<void(const std::string&)>& write);

// Makes the folder when missing and checks that a file can be made in it.
void prepareFolder(const std::string& folder);

}  // namespace lumrask::excel
