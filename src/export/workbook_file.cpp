#include "export/workbook_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "platform/file_system.h"

namespace lumrask::excel {

namespace {

std::string reasonOf(int error) { return std::strerror(error); }

// A new empty file in folder, with a name no one else uses.
std::string makeTemporaryFile(const std::string& folder) {
    std::string name = folder + "/.lumrask-XXXXXX.tmp";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) throwCannotWriteFolder(folder, reasonOf(errno));
    // mkstemp makes it private; a workbook gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name;
}

// Flushed to the disk before it gets its name, so a crash leaves it whole or absent.
void syncFile(const std::string& path, const std::string& name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throwCannotWriteWorkbook(name, reasonOf(error));
    }
    ::close(fd);
}

// Gives the temporary file its name unless that name is taken; false when it is.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throwCannotWriteWorkbook(to, reasonOf(errno));
    // File systems without the flag: a hard link is made only when the name is free.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throwCannotWriteWorkbook(to, reasonOf(errno));
    }
    ::unlink(from.c_str());
    return true;
}

// The temporary file that a signal ending the process must not leave behind. One save runs at
// a time; the handler only reads the path and unlinks it, which is safe in a signal handler.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<const char*> pendingFile{nullptr};
struct sigaction previousActions[std::size(kEndingSignals)];

extern "C" void removePendingFile(int signal) {
    if (const char* path = pendingFile.exchange(nullptr)) ::unlink(path);
    // Then whatever the signal did before: mostly the end of the process.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

// Removes the file when SIGINT, SIGTERM or SIGHUP arrives while it lives; a signal that was
// ignored stays ignored.
class SignalCleanup {
  public:
    SignalCleanup() {
        struct sigaction action {};
        action.sa_handler = removePendingFile;
        sigemptyset(&action.sa_mask);
        for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
            installed_[i] = previousActions[i].sa_handler != SIG_IGN;
            if (installed_[i]) ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
    ~SignalCleanup() {
        pendingFile = nullptr;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (installed_[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
        }
    }
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

    void watch(const std::string& path) { pendingFile = path.c_str(); }
    void forget() { pendingFile = nullptr; }

  private:
    bool installed_[std::size(kEndingSignals)] = {};
};

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& folder) : path_(makeTemporaryFile(folder)) {
        cleanup_.watch(path_);
    }
    ~TemporaryFile() {
        cleanup_.forget();
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    // It has its final name now.
    void keep() {
        cleanup_.forget();
        path_.clear();
    }

  private:
    SignalCleanup cleanup_;  // installed before the file is made, so no signal can miss it
    std::string path_;
};

// The permission bits of an existing file, or -1 when there is none.
int permissionsOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return static_cast<int>(st.st_mode & 07777);
    if (errno != ENOENT) throwCannotWriteWorkbook(path, reasonOf(errno));
    return -1;
}

}  // namespace

void prepareFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throwCannotMakeFolder(folder, error.message());
    const std::string probe = makeTemporaryFile(folder);
    ::unlink(probe.c_str());
}

bool checkFileTarget(const std::string& path) {
    // "OUT/" asks for a folder, which a workbook is not.
    if (!path.empty() && path.back() == '/') throwCannotWriteWorkbook(path, reasonOf(EISDIR));
    struct stat st {};
    bool exists = false;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throwCannotWriteWorkbook(path, reasonOf(EISDIR));
        exists = true;
    } else if (errno != ENOENT) {
        throwCannotWriteWorkbook(path, reasonOf(errno));
    }
    const std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0) throwCannotWriteWorkbook(path, reasonOf(errno));
    if (!S_ISDIR(st.st_mode)) throwCannotWriteWorkbook(path, reasonOf(ENOTDIR));
    const std::string probe = makeTemporaryFile(folder);
    ::unlink(probe.c_str());
    return exists;
}

std::string writeFailureIn(const std::string& folder) {
    std::string path = folder + "/.lumrask-XXXXXX.tmp";
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) return reasonOf(errno);
    ::unlink(path.c_str());
    const std::vector<char> block(64 * 1024);
    int error = 0;
    for (size_t left = 1 << 20; left > 0 && error == 0;) {
        const ssize_t wrote = ::write(fd, block.data(), std::min(left, block.size()));
        if (wrote >= 0) {
            left -= static_cast<size_t>(wrote);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    return error == 0 ? std::string() : reasonOf(error);
}

std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const FileWriter& write) {
    const auto nameFor = [&](int n) {
        return folder + "/" + stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") +
               ".xlsx";
    };
    TemporaryFile temporary(folder);
    write(temporary.path(), nameFor(1));
    syncFile(temporary.path(), nameFor(1));
    for (int n = 1;; ++n) {
        const std::string path = nameFor(n);
        if (moveWithoutReplacing(temporary.path(), path)) {
            temporary.keep();
            return path;
        }
    }
}

void saveAsFile(const std::string& path, bool replace, const FileWriter& write) {
    TemporaryFile temporary(folderOf(path));
    write(temporary.path(), path);
    syncFile(temporary.path(), path);
    if (replace) {
        const int permissions = permissionsOf(path);
        if (permissions >= 0 && ::chmod(temporary.path().c_str(), permissions) != 0) {
            throwCannotWriteWorkbook(path, reasonOf(errno));
        }
        if (::rename(temporary.path().c_str(), path.c_str()) != 0) {
            throwCannotWriteWorkbook(path, reasonOf(errno));
        }
    } else if (!moveWithoutReplacing(temporary.path(), path)) {
        throwWorkbookExists(path);
    }
    temporary.keep();
}

}  // namespace lumrask::excel
