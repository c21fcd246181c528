#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/error.h"

namespace lumrask {

std::string directoryOf(std::string_view path) {
    const size_t separator = path.rfind('/');
    return separator == std::string_view::npos ? std::string()
                                               : std::string(path.substr(0, separator + 1));
}

std::string folderOf(std::string_view path) {
    std::string folder = directoryOf(path);
    if (folder.empty()) return ".";
    if (folder.size() > 1) folder.pop_back();
    return folder;
}

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

std::string runningProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string readWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throwCannotOpenFile(path, errnoText(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwCannotOpenFile(path, errnoText(errno));
    if (S_ISDIR(st.st_mode)) throwCannotOpenFile(path, errnoText(EISDIR));
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
        const int error = errno;
        throwCannotOpenFile(path,
                            error == EWOULDBLOCK ? "locked by another program" : errnoText(error));
    }

    std::string content;
    // A regular file is read in one go into a buffer of its size; a pipe or a file that grows
    // while it is read goes on in chunks.
    content.resize(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0);
    size_t used = 0;
    char chunk[64 * 1024];
    for (;;) {
        const bool intoContent = used < content.size();
        const ssize_t got = intoContent
                                ? ::read(fd.get(), content.data() + used, content.size() - used)
                                : ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwStreamReadError(path + ": " + errnoText(errno));
        }
        if (got == 0) break;
        if (!intoContent) content.append(chunk, static_cast<size_t>(got));
        used += static_cast<size_t>(got);
    }
    content.resize(used);
    return content;  // the lock goes with the descriptor
}

}  // namespace lumrask
