#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace lumrask {

// The directory part of a path, up to and including its last separator ("" when it has none).
std::string directoryOf(std::string_view path);
// The same as a folder to work in: without the separator, "." when the path has none.
std::string folderOf(std::string_view path);

// The most readWholeFile and readStandardInput take: 2 GiB less one byte. The matcher's counts
// and the lexicon text's offsets are 32-bit, and a limit refuses a huge or endless input before
// it fills the memory.
inline constexpr size_t kMaxFileSize = 0x7FFFFFFF;

// What a file that is neither a regular file nor a folder is, by its mode, as messages name it:
// "a FIFO", "a character device", "a block device", "a socket".
const char* kindOf(mode_t mode);

// Full path of the running program, as the operating system reports it.
std::string runningProgramPath();

// True when path names an existing regular file, or a link to one. Directories, FIFOs, devices
// and sockets do not count: a default file of that kind is passed over without being opened.
bool fileExists(const std::string& path);

// Reads a whole regular file. Other writers are shut out while it is open (readers are not):
// the file is share-locked, so a program holding an exclusive lock on it makes the open fail.
// Fails with "Cannot open file PATH" when the file cannot be opened (missing, locked, denied, a
// directory, a FIFO, a device: anything but a regular file, which could block or never end),
// with "PATH is too large" beyond kMaxFileSize, before reading it, and with "Stream read error"
// when reading fails midway. The string has room for an eighth more bytes, so that a caller
// growing the text a little in place (an article's line ends) needs no second buffer; the pages
// of that room are not touched, so they cost no memory until used.
std::string readWholeFile(const std::string& path);

// Reads the process's standard input to its end, whatever it is (a pipe, a terminal, a file),
// with the same limit (and the same room when it is a file). Fails with "Stream read error:
// standard input: REASON".
std::string readStandardInput();

}  // namespace lumrask
