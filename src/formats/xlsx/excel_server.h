#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "formats/xlsx/automation.h"

namespace lumrask::excel {

// The capacities of a sheet, as Excel since 2007 has them.
constexpr int32_t kSheetRows = 1048576;
constexpr int32_t kSheetColumns = 16384;

// Where the workbooks of the in-process "Excel.Application" go, and who is told.
struct ExcelServerOptions {
    // Each workbook gets a new file here, named after its sheet and the time; the folder is
    // made when missing. Ignored when file is set.
    std::string folder;
    // Exactly this file instead, in a folder that exists, or a link to one, a FIFO, a character
    // device or "-" for standardOutput (std::cout when null); an existing file stays unless
    // replace is set.
    std::string file;
    bool replace = false;
    std::ostream* standardOutput = nullptr;
    // Opens a written workbook for the user, when the client made the application visible.
    std::function<void(const std::string& path)> openFile;
    // Told the path of every workbook written.
    std::function<void(const std::string& path)> written;
};

// A new application object of our own Excel: it answers the members the grid export uses,
// builds the workbook in memory and, when the application's last reference goes, writes each
// workbook as an .xlsx file, completely or not at all; a client that gave up midway, its error
// unwinding through that reference, leaves no file. Fails when the folder cannot be made or
// written, so that a client's start fails as it would without Excel.
automation::ObjectRef createExcelApplication(const ExcelServerOptions& options);

// Registers createExcelApplication for "Excel.Application" while it lives.
class ExcelServerRegistration {
  public:
    explicit ExcelServerRegistration(ExcelServerOptions options);

  private:
    automation::ServerRegistration registration_;
};

}  // namespace lumrask::excel
