#pragma once

#include <functional>
#include <string>

namespace lumrask::excel {

// Writes a file through write into a temporary file in the target's folder and moves it into
// place only when it is complete, so a reader never sees half a workbook. A failure, or
// SIGINT, SIGTERM or SIGHUP on the way, removes the temporary file.

// Writes the content into path, a temporary file; its errors name the file as name, the one
// the user will find.
using FileWriter = std::function<void(const std::string& path, const std::string& name)>;

// Under a new name in folder: stem + ".xlsx", or stem + " (2).xlsx" and so on when taken.
// Returns the path.
std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const FileWriter& write);

// As path; an existing file there is an error unless replace is set, and a replaced file's
// permissions pass to the new one.
void saveAsFile(const std::string& path, bool replace, const FileWriter& write);

// Makes the folder when missing and checks that a file can be made in it.
void prepareFolder(const std::string& folder);

// Checks that a file can be written as path without making any folder: its folder exists and
// takes new files, and path names no folder. Returns whether a file is there already.
bool checkFileTarget(const std::string& path);

// Why a write into folder fails just now, as the operating system words it ("No space left on
// device"); empty when a megabyte goes in. For writers that cannot tell why they failed.
std::string writeFailureIn(const std::string& folder);

}  // namespace lumrask::excel
