#include "export/workbook_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/error.h"

namespace lumrask::excel {

namespace {

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A new empty file in folder, with a name no one else uses.
std::string makeTemporaryFile(const std::string& folder) {
    std::string name = folder + "/.lumrask-XXXXXX.tmp";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) throwCannotWriteFolder(folder, std::strerror(errno));
    // mkstemp makes it private; a workbook gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name;
}

// Flushed to the disk before it gets its name, so a crash leaves it whole or absent.
void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throwCannotWriteWorkbook(path, std::strerror(error));
    }
    ::close(fd);
}

// Gives the temporary file its name unless that name is taken; false when it is.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throwCannotWriteWorkbook(to, std::strerror(errno));
    // File systems without the flag: a hard link is made only when the name is free.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throwCannotWriteWorkbook(to, std::strerror(errno));
    }
    ::unlink(from.c_str());
    return true;
}

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& folder) : path_(makeTemporaryFile(folder)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

void prepareFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throwCannotWriteFolder(folder, error.message());
    const std::string probe = makeTemporaryFile(folder);
    ::unlink(probe.c_str());
}

std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const std::function<void(const std::string&)>& write) {
    TemporaryFile temporary(folder);
    write(temporary.path());
    syncFile(temporary.path());
    for (int n = 1;; ++n) {
        const std::string path = folder + "/" + stem +
                                 (n == 1 ? std::string() : " (" + std::to_string(n) + ")") +
                                 ".xlsx";
        if (moveWithoutReplacing(temporary.path(), path)) {
            temporary.keep();
            return path;
        }
    }
}

void saveAsFile(const std::string& path, bool replace,
                const std::function<void(const std::string&)>& write) {
    TemporaryFile temporary(folderOf(path));
    write(temporary.path());
    syncFile(temporary.path());
    if (replace) {
        if (::rename(temporary.path().c_str(), path.c_str()) != 0) {
            throwCannotWriteWorkbook(path, std::strerror(errno));
        }
    } else if (!moveWithoutReplacing(temporary.path(), path)) {
        throwWorkbookExists(path);
    }
    temporary.keep();
}

}  // namespace lumrask::excel
