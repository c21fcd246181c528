#include "platform/file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "base/error.h"

#ifndef LUMRASK_MODULE_FOLDER
#error "LUMRASK_MODULE_FOLDER: the installed parts' folder relative to the programs'"
#endif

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

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

namespace {

// Until fd has something to read, or its writers have gone.
void waitForInput(int fd) {
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void failToOpen(const std::string& path, FileAccess access,
                             const std::string& reason) {
    if (access == FileAccess::Read) throwCannotOpenFile(path, reason);
    throwCannotWriteFile(path, reason);
}

// Reads fd to its end. name is what the messages call it. A regular file is read in one go into
// a buffer of its size, with room to spare; a pipe, or a file that grows while it is read, goes
// on in chunks.
std::string readToEnd(int fd, const struct stat& st, const std::string& name) {
    std::string content;
    if (S_ISREG(st.st_mode)) {
        if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) throwFileTooLarge(name);
        const auto size = static_cast<size_t>(st.st_size);
        content.reserve(size + size / 8);
        content.resize(size);
    }
    size_t used = 0;
    char chunk[64 * 1024];
    for (;;) {
        const bool intoContent = used < content.size();
        const ssize_t got = intoContent ? ::read(fd, content.data() + used, content.size() - used)
                                        : ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {  // a descriptor left non-blocking by whoever passed it on
                waitForInput(fd);
                continue;
            }
            throwStreamReadError(name + ": " + errnoText(errno));
        }
        if (got == 0) break;
        if (used + static_cast<size_t>(got) > kMaxFileSize) throwFileTooLarge(name);
        if (!intoContent) content.append(chunk, static_cast<size_t>(got));
        used += static_cast<size_t>(got);
    }
    content.resize(used);
    return content;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

std::string runningProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileDescriptor openRegularFile(const std::string& path, FileAccess access, struct stat* status,
                               FileOrigin origin) {
    const auto fail = [&](const std::string& reason) { failToOpen(path, access, reason); };
    const int flags = access == FileAccess::Read ? O_RDONLY : O_WRONLY | O_APPEND | O_CREAT;
    FileDescriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
    struct stat st {};
    if (fd.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all, nor a FIFO without a reader for writing; say what it
        // is rather than "No such device (or address)".
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            throwNotARegularFile(path, kindOf(st.st_mode));
        }
        fail(errnoText(error));
    }
    if (::fstat(fd.get(), &st) != 0) fail(errnoText(errno));
    if (S_ISDIR(st.st_mode)) fail(errnoText(EISDIR));
    const bool namedFifo =
        origin == FileOrigin::Named && access == FileAccess::Read && S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !namedFifo) throwNotARegularFile(path, kindOf(st.st_mode));
    const int fileFlags = ::fcntl(fd.get(), F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd.get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
        fail(errnoText(errno));
    }
    if (status) *status = st;
    return fd;
}

std::string readWholeFile(const std::string& path, FileOrigin origin) {
    struct stat st {};
    const FileDescriptor fd = openRegularFile(path, FileAccess::Read, &st, origin);
    if (S_ISFIFO(st.st_mode)) {
        // Opened without waiting for a writer, it reads as ended until one has come.
        waitForInput(fd.get());
        return readToEnd(fd.get(), st, path);
    }
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
        const int error = errno;
        throwCannotOpenFile(path,
                            error == EWOULDBLOCK ? "locked by another program" : errnoText(error));
    }
    return readToEnd(fd.get(), st, path);  // the lock goes with the descriptor
}

std::string readStandardInput() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0)
        throwStreamReadError("standard input: " + errnoText(errno));
    return readToEnd(STDIN_FILENO, st, "standard input");
}

std::vector<std::string> programPartPaths(const std::string& programFolder,
                                          const std::string& name) {
    const std::string folder = programFolder.empty() ? "." : programFolder;
    return {folder + "/" + name, folder + "/" LUMRASK_MODULE_FOLDER "/" + name};
}

}  // namespace lumrask
