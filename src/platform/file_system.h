#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Where a part of the programs (a module loaded, a program run when first needed) is looked for:
// beside the program in programFolder (the build tree), then where the package installs it.
std::vector<std::string> programPartPaths(const std::string& programFolder,
                                          const std::string& name);

// True when path names an existing regular file, or a link to one. Directories, FIFOs, devices
// and sockets do not count: a default file of that kind is passed over without being opened.
bool fileExists(const std::string& path);

// Who chose a file to read. One the program finds by itself (a default file, a file in a folder
// it walks, one it remembered) or the user picks in a dialog must be a regular file: a FIFO
// there would hold the program up until something writes to it. One the user names on the
// command line may also be a FIFO, as the shell's <(...) gives, read as standard input is.
enum class FileOrigin { Found, Named };

// A file descriptor, closed with its owner.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    // Hands the descriptor over, to be closed by the caller (whose close may fail).
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// What a file is opened for: reading, or writing at its end (made when missing, rw-r--r--
// before the umask).
enum class FileAccess { Read, Append };

// Opens a regular file, or a link to one, without blocking on the way: opening a FIFO waits
// for its other end, some devices wait for a line. Anything else is refused before a byte goes
// through it, but for a FIFO the user named, to read (origin Named). Fails with "Cannot open
// file PATH: it is KIND, not a regular file" for a FIFO, a device or a socket, and otherwise as
// the system refuses, with "Cannot open file PATH" to read or "Cannot write file PATH" to
// append, the reason as the detail. The descriptor blocks as usual from then on; status, when
// given, receives the file's.
FileDescriptor openRegularFile(const std::string& path, FileAccess access,
                               struct stat* status = nullptr,
                               FileOrigin origin = FileOrigin::Found);

// Reads a whole regular file, opened as openRegularFile opens it. Other writers are shut out
// while it is open (readers are not): the file is share-locked, so a program holding an
// exclusive lock on it makes the open fail. Fails as openRegularFile does (missing, denied, a
// directory, a FIFO unless Named, a device: anything else, which could block or never end), with
// "Cannot open file PATH" when it is locked, with "PATH is too large" beyond kMaxFileSize, before
// reading it, and with "Stream read error" when reading fails midway. The string has room for an
// eighth more bytes, so that a caller growing the text a little in place (an article's line
// ends) needs no second buffer; the pages of that room are not touched, so they cost no memory
// until used. A Named FIFO is read once a writer has written to it or gone, to the end of what
// its writers write, with the limit of standard input.
std::string readWholeFile(const std::string& path, FileOrigin origin = FileOrigin::Found);

// Reads the process's standard input to its end, whatever it is (a pipe, a terminal, a file),
// with the same limit (and the same room when it is a file). Fails with "Stream read error:
// standard input: REASON".
std::string readStandardInput();

}  // namespace lumrask
