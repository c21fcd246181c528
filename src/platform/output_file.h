#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace lumrask {

// Where and how the programs write an output file (a workbook, an IDF table), by what its name
// stands for:
// - no file yet, or a regular file: the content goes into a temporary file beside it, on the
//   disk, and is moved into place whole, so that a reader, a failure midway or a power cut never
//   finds half of it; an existing file is replaced only when asked, and its permissions pass to
//   the new one;
// - a symbolic link to a file: the same for the file it names, beside that file, so that the
//   link stays and keeps naming it; a link to a missing file is refused, as a likely mistake;
// - a FIFO, a character device, or "-" for standard output: written through, once the content
//   is complete in a temporary file in TMPDIR, and never replaced;
// - anything else (a folder, a socket, a block device) is refused by name.
// A failure, or SIGINT, SIGTERM or SIGHUP on the way, removes the temporary file. SIGXFSZ is
// ignored while it lives, so that a file size limit fails the write (EFBIG), named, rather than
// ending the process.

// How the errors about one kind of output are worded; each throws.
class OutputErrors {
  public:
    [[noreturn]] virtual void cannotWrite(const std::string& name,
                                          const std::string& reason) const = 0;
    [[noreturn]] virtual void exists(const std::string& name) const = 0;

  protected:
    ~OutputErrors() = default;
};

// Those of a plain file: "Cannot write file NAME: REASON", "File NAME already exists".
const OutputErrors& fileErrors();

enum class OutputTarget {
    NewFile,       // nothing there yet
    ExistingFile,  // a regular file, or a link to one: replaced
    Stream,        // a FIFO, a character device or standard output: written through
};

// What the output name stands for, checked before the work so that a run does not fail at its
// end: the file's folder takes a new file (the temporary one), and the name is something to
// write. Fails through errors, or as a folder that cannot be written.
OutputTarget checkOutputTarget(const std::string& name, const OutputErrors& errors);

// Writes the content into path, a temporary regular file; its errors name the file as name, the
// one the user will find.
using FileWriter = std::function<void(const std::string& path, const std::string& name)>;

// Writes the output named name through write, as above; an existing file is an error
// (errors.exists) unless replace is set. "-" goes into standardOutput, std::cout when null.
void writeOutputFile(const std::string& name, bool replace, const FileWriter& write,
                     const OutputErrors& errors, std::ostream* standardOutput = nullptr);

// Writes a new file in folder under the first of nameFor(1), nameFor(2)... that no file has,
// never over one. Returns its path.
std::string writeNewOutputFile(const std::string& folder,
                               const std::function<std::string(int)>& nameFor,
                               const FileWriter& write, const OutputErrors& errors);

// Fails as a folder that cannot be written when folder takes no new file.
void checkFolderTakesFiles(const std::string& folder);

// A FileWriter's work for a text: writes text into path.
void writeTextFile(const std::string& path, std::string_view text, const std::string& name,
                   const OutputErrors& errors);

}  // namespace lumrask
