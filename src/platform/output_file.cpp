#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "base/error.h"
#include "platform/file_system.h"

namespace lumrask {

namespace {

constexpr std::string_view kStandardOutput = "-";

std::string reasonOf(int error) { return std::strerror(error); }

class FileErrors final : public OutputErrors {
  public:
    [[noreturn]] void cannotWrite(const std::string& name,
                                  const std::string& reason) const override {
        throwCannotWriteFile(name, reason);
    }
    [[noreturn]] void exists(const std::string& name) const override { throwFileExists(name); }
};

// Writes all of data into fd; 0, or the errno of the failure.
int writeAll(int fd, std::string_view data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote >= 0) {
            done += static_cast<size_t>(wrote);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Passes the file at path, chunk by chunk, to put, which returns 0 or the errno of its failure.
// Returns the first failure, reading or putting.
int copyFile(const std::string& path, const std::function<int(std::string_view)>& put) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char chunk[64 * 1024];
    int error = 0;
    while (error == 0) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got > 0) {
            error = put({chunk, static_cast<size_t>(got)});
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    ::close(fd);
    return error;
}

// A new empty file in folder, with a name no one else uses.
std::string makeTemporaryFile(const std::string& folder) {
    std::string name = folder + "/.lumrask-XXXXXX.tmp";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) throwCannotWriteFolder(folder, reasonOf(errno));
    // mkstemp makes it private; the output gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name;
}

// Where the content for a stream waits until it is complete: nothing is made beside a FIFO or
// a device (a user may not write /dev).
std::string temporaryFolder() {
    const char* folder = ::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Flushed to the disk before it gets its name, so a crash leaves it whole or absent.
void syncFile(const std::string& path, const std::string& name, const OutputErrors& errors) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        errors.cannotWrite(name, reasonOf(error));
    }
    ::close(fd);
}

// Gives the temporary file its name unless that name is taken; false when it is.
bool moveWithoutReplacing(const std::string& from, const std::string& to, const std::string& name,
                          const OutputErrors& errors) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) errors.cannotWrite(name, reasonOf(errno));
    // File systems without the flag: a hard link is made only when the name is free.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        errors.cannotWrite(name, reasonOf(errno));
    }
    ::unlink(from.c_str());
    return true;
}

// The temporary file that a signal ending the process must not leave behind. One output is
// written at a time; the handler only reads the path and unlinks it, which is safe in a signal
// handler.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<const char*> pendingFile{nullptr};
struct sigaction previousActions[std::size(kEndingSignals)];

void removePendingFile(int signal) {
    if (const char* path = pendingFile.exchange(nullptr)) ::unlink(path);
    // Then whatever the signal did before: mostly the end of the process.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

// Removes the file when SIGINT, SIGTERM or SIGHUP arrives while it lives; a signal that was
// ignored stays ignored. SIGXFSZ is ignored meanwhile: over a file size limit the write fails
// with EFBIG, and the failure is reported and cleaned up as any other.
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
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previousSizeAction_);
    }
    ~SignalCleanup() {
        pendingFile = nullptr;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (installed_[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
        }
        ::sigaction(SIGXFSZ, &previousSizeAction_, nullptr);
    }
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

    void watch(const std::string& path) { pendingFile = path.c_str(); }
    void forget() { pendingFile = nullptr; }

  private:
    bool installed_[std::size(kEndingSignals)] = {};
    struct sigaction previousSizeAction_ {};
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
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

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
int permissionsOf(const std::string& path, const std::string& name, const OutputErrors& errors) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return static_cast<int>(st.st_mode & 07777);
    if (errno != ENOENT) errors.cannotWrite(name, reasonOf(errno));
    return -1;
}

// The name at the end of a chain of symbolic links, the first that names nothing.
std::string missingEndOf(std::string path) {
    struct stat st {};
    for (int links = 0; links < 40 && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
         ++links) {
        std::error_code error;
        const std::string to = std::filesystem::read_symlink(path, error).string();
        if (error) break;
        path = to.starts_with('/') ? to : directoryOf(path) + to;
    }
    return path;
}

// What an output name stands for, and the path that is written or replaced: for a link, the
// file it names, so that the file is replaced where it stands and the link keeps naming it.
struct Place {
    OutputTarget target;
    std::string path;
};

Place placeOf(const std::string& name, const OutputErrors& errors) {
    if (name == kStandardOutput) return {OutputTarget::Stream, name};
    // "OUT/" asks for a folder, which no output is.
    if (name.ends_with('/')) errors.cannotWrite(name, reasonOf(EISDIR));
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT) errors.cannotWrite(name, reasonOf(error));
        // Nothing there, but the name is: a link to nothing.
        if (::lstat(name.c_str(), &st) == 0) {
            errors.cannotWrite(name, "it is a link to the missing file " + missingEndOf(name));
        }
        const std::string folder = folderOf(name);
        if (::stat(folder.c_str(), &st) != 0) errors.cannotWrite(name, reasonOf(errno));
        if (!S_ISDIR(st.st_mode)) errors.cannotWrite(name, reasonOf(ENOTDIR));
        return {OutputTarget::NewFile, name};
    }
    if (S_ISDIR(st.st_mode)) errors.cannotWrite(name, reasonOf(EISDIR));
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return {OutputTarget::Stream, name};
    if (!S_ISREG(st.st_mode)) errors.cannotWrite(name, std::string("it is ") + kindOf(st.st_mode));
    if (::lstat(name.c_str(), &st) != 0) errors.cannotWrite(name, reasonOf(errno));
    if (!S_ISLNK(st.st_mode)) return {OutputTarget::ExistingFile, name};
    const std::unique_ptr<char, decltype(&::free)> file(::realpath(name.c_str(), nullptr), ::free);
    if (!file) errors.cannotWrite(name, reasonOf(errno));
    return {OutputTarget::ExistingFile, file.get()};
}

std::string temporaryFolderOf(const Place& place) {
    return place.target == OutputTarget::Stream ? temporaryFolder() : folderOf(place.path);
}

// The complete content, from the temporary file, written through into the FIFO or device
// name, or into standard output.
void writeThrough(const std::string& from, const std::string& name, const std::string& shown,
                  std::ostream& standardOutput, const OutputErrors& errors) {
    int error = 0;
    if (name == kStandardOutput) {
        errno = 0;
        error = copyFile(from, [&standardOutput](std::string_view data) {
            standardOutput.write(data.data(), static_cast<std::streamsize>(data.size()));
            return standardOutput ? 0 : errno != 0 ? errno : EIO;
        });
        if (error == 0 && !standardOutput.flush()) error = errno != 0 ? errno : EIO;
    } else {
        // Waits for a FIFO's reader, as a shell's redirection does.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) errors.cannotWrite(shown, reasonOf(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
            ::close(fd);
            errors.cannotWrite(shown, "it was replaced while the output was made");
        }
        error = copyFile(from, [fd](std::string_view data) { return writeAll(fd, data); });
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    if (error != 0) errors.cannotWrite(shown, reasonOf(error));
}

}  // namespace

const OutputErrors& fileErrors() {
    static const FileErrors errors;
    return errors;
}

void checkFolderTakesFiles(const std::string& folder) {
    const std::string probe = makeTemporaryFile(folder);
    ::unlink(probe.c_str());
}

OutputTarget checkOutputTarget(const std::string& name, const OutputErrors& errors) {
    const Place place = placeOf(name, errors);
    checkFolderTakesFiles(temporaryFolderOf(place));
    return place.target;
}

void writeOutputFile(const std::string& name, bool replace, const FileWriter& write,
                     const OutputErrors& errors, std::ostream* standardOutput) {
    const Place place = placeOf(name, errors);
    TemporaryFile temporary(temporaryFolderOf(place));
    if (place.target == OutputTarget::Stream) {
        const std::string shown = name == kStandardOutput ? "standard output" : name;
        write(temporary.path(), shown);
        writeThrough(temporary.path(), name, shown, standardOutput ? *standardOutput : std::cout,
                     errors);
        return;
    }
    write(temporary.path(), name);
    syncFile(temporary.path(), name, errors);
    if (replace) {
        const int permissions = permissionsOf(place.path, name, errors);
        if (permissions >= 0 && ::chmod(temporary.path().c_str(), permissions) != 0) {
            errors.cannotWrite(name, reasonOf(errno));
        }
        if (::rename(temporary.path().c_str(), place.path.c_str()) != 0) {
            errors.cannotWrite(name, reasonOf(errno));
        }
    } else if (!moveWithoutReplacing(temporary.path(), place.path, name, errors)) {
        errors.exists(name);
    }
    temporary.keep();
}

std::string writeNewOutputFile(const std::string& folder,
                               const std::function<std::string(int)>& nameFor,
                               const FileWriter& write, const OutputErrors& errors) {
    TemporaryFile temporary(folder);
    write(temporary.path(), nameFor(1));
    syncFile(temporary.path(), nameFor(1), errors);
    for (int n = 1;; ++n) {
        const std::string path = nameFor(n);
        if (moveWithoutReplacing(temporary.path(), path, path, errors)) {
            temporary.keep();
            return path;
        }
    }
}

void writeTextFile(const std::string& path, std::string_view text, const std::string& name,
                   const OutputErrors& errors) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) errors.cannotWrite(name, reasonOf(errno));
    int error = writeAll(fd, text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) errors.cannotWrite(name, reasonOf(error));
}

}  // namespace lumrask
