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

// Who chose a file to read. One the program finds by itself (a default file, a file in a folder
// it walks, one it remembered) or the user picks in a dialog must be a regular file: a FIFO
// there would hold the program up until something writes to it. One the user names on the
// command line may also be a FIFO, as the shell's <(...) gives, read as standard input is.
enum class FileOrigin { Found, Named };

// Reads a whole regular file. Other writers are shut out while it is open (readers are not):
// the file is share-locked, so a program holding an exclusive lock on it makes the open fail.
// Fails with "Cannot open file PATH" when the file cannot be opened (missing, locked, denied, a
// directory, a FIFO unless Named, a device: anything else, which could block or never end),
// with "PATH is too large" beyond kMaxFileSize, before reading it, and with "Stream read error"
// when reading fails midway. The string has room for an eighth more bytes, so that a caller
// growing the text a little in place (an article's line ends) needs no second buffer; the pages
// of that room are not touched, so they cost no memory until used. A Named FIFO is read once a
// writer has written to it or gone, to the end of what its writers write, with the limit of
// standard input.
std::string readWholeFile(const std::string& path, FileOrigin origin = FileOrigin::Found);

// Reads the process's standard input to its end, whatever it is (a pipe, a terminal, a file),
// with the same limit (and the same room when it is a file). Fails with "Stream read error:
// standard input: REASON".
std::string readStandardInput();

}  // namespace lumrask
