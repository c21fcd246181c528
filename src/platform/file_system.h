#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// The directory part of a path, up to and including its last separator ("" when it has none).
std::string directoryOf(std::string_view path);
// The same as a folder to work in: without the separator, "." when the path has none.
std::string folderOf(std::string_view path);

// Full path of the running program, as the operating system reports it.
std::string runningProgramPath();

// True when path names an existing file; a directory does not count.
bool fileExists(const std::string& path);

// Reads a whole file. Other writers are shut out while it is open (readers are not): the file
// is share-locked, so a program holding an exclusive lock on it makes the open fail. Fails with
// "Cannot open file PATH" when the file cannot be opened (missing, locked, denied, a directory)
// and with "Stream read error" when reading fails midway.
std::string readWholeFile(const std::string& path);

}  // namespace lumrask
