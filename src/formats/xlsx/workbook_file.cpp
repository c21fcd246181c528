/*
 * Gives workbook output its own error wording and file naming, and leaves the writing itself to
 * the shared output functions. Saving, whether under a fresh name or to a given path, and checking
 * a target pass the same workbookErrors() object down, so failures read alike whichever way they
 * arise. The folder probe stands apart: it writes scratch data itself to learn the system's reason
 * for a failure.
 */
#include "formats/xlsx/workbook_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/error.h"

namespace lumrask::excel {

namespace {

// Copies the text at once, since a later strerror call may overwrite the buffer it returns.
std::string reasonOf(int error) { return std::strerror(error); }

class WorkbookErrors final : public OutputErrors {
  public:
    [[noreturn]] void cannotWrite(const std::string& name,
                                  const std::string& reason) const override {
        throwCannotWriteWorkbook(name, reason);
    }
    [[noreturn]] void exists(const std::string& name) const override { throwWorkbookExists(name); }
};

}  // namespace

const OutputErrors& workbookErrors() {
    // Built on first use, once even with several threads, so the returned reference outlives the
    // call.
    static const WorkbookErrors errors;
    return errors;
}

std::string exportFileStem(const std::string& sheetName) {
    std::string stem = sheetName;
    for (char& ch : stem) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed (0xE4
        // is -28) and become '_' too.
        if (static_cast<unsigned char>(ch) < 0x20) ch = '_';
    }
    return stem + " " +
           QDateTime::currentDateTime()
               .toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))
               .toStdString();
}

void prepareFolder(const std::string& folder) {
    std::error_code error;
    // A folder that already exists sets no error, so it still goes on to the check below.
    std::filesystem::create_directories(folder, error);
    if (error) throwCannotMakeFolder(folder, error.message());
    checkFolderTakesFiles(folder);
}

OutputTarget checkFileTarget(const std::string& path) {
    return checkOutputTarget(path, workbookErrors());
}

std::string writeFailureIn(const std::string& folder) {
    std::string path = folder + "/.lumrask-XXXXXX.tmp";
    // The 4 is the length of ".tmp"; mkstemps replaces the X's in path itself, so unlink then gets
    // the real name. Unlinked while open, the file gives its space back once fd is closed, even if
    // the process dies midway.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) return reasonOf(errno);
    ::unlink(path.c_str());
    const std::vector<char> block(64 * 1024);
    int error = 0;
    // A short write only lowers left and the loop goes on; a full run is 16 blocks of 64 KiB. An
    // interrupted write is tried again.
    for (size_t left = 1 << 20; left > 0 && error == 0;) {
        const ssize_t wrote = ::write(fd, block.data(), std::min(left, block.size()));
        if (wrote >= 0) {
            left -= static_cast<size_t>(wrote);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // Some file systems allocate space only on flushing, so a full disk may show up here after
    // every write has succeeded.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    return error == 0 ? std::string() : reasonOf(error);
}

std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const FileWriter& write) {
    // Holds folder and stem by reference, so it must not outlive this call.
    const auto nameFor = [&](int n) {
        return folder + "/" + stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") +
               ".xlsx";
    };
    return writeNewOutputFile(folder, nameFor, write, workbookErrors());
}

void saveAsFile(const std::string& path, bool replace, const FileWriter& write,
                std::ostream* standardOutput) {
    writeOutputFile(path, replace, write, workbookErrors(), standardOutput);
}

}  // namespace lumrask::excel
