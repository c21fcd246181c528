#pragma once

#include <stdexcept>
#include <string>

namespace lumrask {

// The one exception class of the program. Handlers let it travel to the application-wide
// error report, which shows what(); detail() holds the operating system's reason, if any, for
// tools that print more than the message (the command-line tool does).
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}

    const std::string& detail() const noexcept { return detail_; }

  private:
    std::string detail_;
};

// Every error the program raises is made here, so that each message text stands in one place.
[[noreturn]] void throwCannotOpenFile(const std::string& path, std::string detail = {});
// Reasons of our own go into the message, so the desktop's error box shows them too.
[[noreturn]] void throwNotARegularFile(const std::string& path, const std::string& kind);
[[noreturn]] void throwFileTooLarge(const std::string& name);  // a path or "standard input"
[[noreturn]] void throwStreamReadError(std::string detail = {});
[[noreturn]] void throwDecompressionError(std::string detail = {});
[[noreturn]] void throwInvalidInteger(const std::string& text);
[[noreturn]] void throwTooLarge(const std::string& what);

// The spreadsheet export. An automation call that failed: the reason as the operating system
// words it ("Unknown name", "Type mismatch", ...) and the call, as "Range.Font".
[[noreturn]] void throwAutomationCallError(const std::string& reason, const std::string& call);
[[noreturn]] void throwSheetNameRefused(const std::string& name);
[[noreturn]] void throwCannotWriteFolder(const std::string& path, std::string detail = {});
[[noreturn]] void throwCannotWriteWorkbook(const std::string& path, std::string detail = {});
[[noreturn]] void throwWorkbookExists(const std::string& path);

}  // namespace lumrask
