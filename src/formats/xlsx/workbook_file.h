#pragma once

#include <ostream>
#include <string>

#include "platform/output_file.h"

namespace lumrask::excel {

// A workbook goes into place as platform/output_file.h says: written completely elsewhere first,
// so that a reader never sees half a workbook, and a failure, or SIGINT, SIGTERM or SIGHUP on
// the way, removes the temporary file.

// Writes the content into path, a temporary file; its errors name the file as name, the one
// the user will find.
using FileWriter = lumrask::FileWriter;

// The errors about a workbook: "Cannot write workbook NAME: REASON", "Workbook NAME already
// exists".
const OutputErrors& workbookErrors();

// Under a new name in folder: stem + ".xlsx", or stem + " (2).xlsx" and so on when taken.
// Returns the path.
std::string saveAsNewFile(const std::string& folder, const std::string& stem,
                          const FileWriter& write);

// As path: a file, a link to one, a FIFO, a character device or "-" for standardOutput
// (std::cout when null). An existing file is an error unless replace is set, and a replaced
// file's permissions pass to the new one.
void saveAsFile(const std::string& path, bool replace, const FileWriter& write,
                std::ostream* standardOutput = nullptr);

// A file name's stem for an export of a sheet: its name (UTF-8) and the time, "NAME
// yyyy-MM-dd HH-mm-ss", control characters made '_', which would trouble file managers.
std::string exportFileStem(const std::string& sheetName);

// Makes the folder when missing and checks that a file can be made in it.
void prepareFolder(const std::string& folder);

// Checks that a workbook can be written as path without making any folder: its folder exists
// and takes new files, and path names something a workbook can go to. Returns what it names.
OutputTarget checkFileTarget(const std::string& path);

// Why a write into folder fails just now, as the operating system words it ("No space left on
// device"); empty when a megabyte goes in. For writers that cannot tell why they failed.
std::string writeFailureIn(const std::string& folder);

}  // namespace lumrask::excel
