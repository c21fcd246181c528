#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumrask {

// What an error is about, for a program that words its own messages (the desktop program's are
// Chinese); Other: its message is all there is.
enum class ErrorKind : uint8_t {
    Other,
    CannotOpenFile,   // parts: the path
    NotARegularFile,  // the path, what it is instead ("a FIFO")
    FileTooLarge,     // the path or "standard input"
    ArticleTooLarge,  // the path, its size and the editor's limit in bytes
    ReadFailed,       // none: the reason names what was read
    NotALexicon,      // the path, what the file is ("PDF")
};

// The one exception class of the program. Handlers let it travel to the application-wide
// error report, which shows what(); detail() holds the operating system's reason, if any, for
// tools that print more than the message (the command-line tool does). The export's errors
// carry their reason in the message itself, so that the desktop's report shows it too. kind()
// and parts() say what the message says, and reason() the operating system's reason wherever
// it is, for a report in another language.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, std::string detail = {},
                   ErrorKind kind = ErrorKind::Other, std::vector<std::string> parts = {})
        : std::runtime_error(message),
          detail_(std::move(detail)),
          reason_(detail_),
          kind_(kind),
          parts_(std::move(parts)) {}

    const std::string& detail() const noexcept { return detail_; }
    const std::string& reason() const noexcept { return reason_; }
    ErrorKind kind() const noexcept { return kind_; }
    const std::vector<std::string>& parts() const noexcept { return parts_; }

  private:
    friend Error withReasonInMessage(const Error& error);

    std::string detail_;
    std::string reason_;
    ErrorKind kind_;
    std::vector<std::string> parts_;
};

// The same error with its detail, the operating system's reason, at the end of the message
// ("MESSAGE: REASON", as the command-line tool prints it): for a report that shows only the
// message, where the reason is what the user needs to put things right.
Error withReasonInMessage(const Error& error);

// Runs work and gives what it gives; an Error it throws goes on as withReasonInMessage makes it:
// for the user's own files, where the reason ("Permission denied") tells what to put right.
template <typename Work>
auto withReasonShown(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const Error& error) {
        throw withReasonInMessage(error);
    }
}

// Every error the program raises is made here, so that each message text stands in one place.
[[noreturn]] void throwCannotOpenFile(const std::string& path, std::string detail = {});
// Reasons of our own go into the message, so the desktop's error box shows them too.
[[noreturn]] void throwNotARegularFile(const std::string& path, const std::string& kind);
[[noreturn]] void throwFileTooLarge(const std::string& name);  // a path or "standard input"
[[noreturn]] void throwStreamReadError(std::string detail = {});
[[noreturn]] void throwDecompressionError(std::string detail = {});
[[noreturn]] void throwInvalidInteger(const std::string& text);
[[noreturn]] void throwTooLarge(const std::string& what);
[[noreturn]] void throwResourceNotFound(const std::string& name);
// An article file of more bytes than the desktop program's editor takes.
[[noreturn]] void throwArticleTooLarge(const std::string& path, uint64_t size, uint64_t limit);
// An article file its reader (of the kind named, "HTML") could not read; reason says why.
[[noreturn]] void throwCannotReadArticle(const std::string& name, const std::string& kind,
                                         const std::string& reason);
// The reason a web page is refused: it is binary (compressed, or of another kind).
[[noreturn]] void throwZeroBytesInPage();
// ... or it holds more elements open at once than the most that a page is read with.
[[noreturn]] void throwPageNestedTooDeep(size_t most);
[[noreturn]] void throwResourceDamaged(const std::string& name);
// A user lexicon file that is plainly no text: what says what it is ("PDF", "PNG image").
[[noreturn]] void throwNotALexicon(const std::string& path, const std::string& what);
[[noreturn]] void throwResourceMismatch(const std::string& name);
[[noreturn]] void throwLongKeysInImage();

// The recommended keywords. A line of an IDF file that is not "word idf" (1-based line number).
[[noreturn]] void throwInvalidIdfLine(const std::string& path, size_t line);
// An IDF file without a line to weigh by (empty, blank, or none GBK can hold).
[[noreturn]] void throwNoIdfWords(const std::string& path);
[[noreturn]] void throwCannotWriteFile(const std::string& path, std::string detail = {});
// A stop list whose words, added by this program, are no longer there as they were written.
[[noreturn]] void throwStopWordsChanged(const std::string& path);
[[noreturn]] void throwFileExists(const std::string& path);
[[noreturn]] void throwCannotReadFolder(const std::string& path, std::string detail = {});
// A folder of a corpus none of whose files, in its subfolders too, matches one of the globs.
[[noreturn]] void throwNoFileMatches(const std::string& folder,
                                     const std::vector<std::string>& globs);
// A corpus of no article, whose IDF table would say nothing.
[[noreturn]] void throwNoArticleForIdf(const std::string& path);
// A partial summary (name: a path or "standard input") that --summary --format json did not
// write; reason says what is wrong in it.
[[noreturn]] void throwNotASummary(const std::string& name, const std::string& reason);

// The spreadsheet export. An automation call that failed: the reason as the operating system
// words it ("Unknown name", "Type mismatch", ...) and the call, as "Range.Font".
[[noreturn]] void throwAutomationCallError(const std::string& reason, const std::string& call);
[[noreturn]] void throwSheetNameRefused(const std::string& name);
[[noreturn]] void throwCannotMakeFolder(const std::string& path, const std::string& reason);
[[noreturn]] void throwHomeNotSet(const std::string& folder);
[[noreturn]] void throwCannotWriteFolder(const std::string& path, const std::string& reason);
[[noreturn]] void throwCannotWriteWorkbook(const std::string& path, const std::string& reason = {});
[[noreturn]] void throwWorkbookExists(const std::string& path);
// More rows than a sheet takes, and the user did not accept leaving the rest out.
[[noreturn]] void throwSheetTooSmall(const std::string& path, int64_t rows, int64_t sheetRows);

// The readers of documents (src/readers). Each reason is short and names no file: the article
// source puts it after the file's name (throwCannotReadArticle).
[[noreturn]] void throwNotACompleteZip(const std::string& reason = {});
[[noreturn]] void throwZipEntryMissing(const std::string& entry);
[[noreturn]] void throwZipEntryDamaged(const std::string& entry, const std::string& reason);
// An entry that inflates to more than the limit, or to more than ratio times the archive.
[[noreturn]] void throwZipEntryTooLarge(const std::string& entry, uint64_t limit, uint64_t ratio);
[[noreturn]] void throwXmlDamaged(const std::string& entry, uint64_t line,
                                  const std::string& reason);
[[noreturn]] void throwMarkdownFailed();
[[noreturn]] void throwNotACompletePdf(const std::string& reason = {});
[[noreturn]] void throwPdfEncrypted();
[[noreturn]] void throwPdfWithoutText(int pages);
// A module of the program (a shared object loaded when first needed) that cannot be loaded
// from any of the paths tried; detail: the loader's reason for the last of them.
[[noreturn]] void throwModuleMissing(const std::string& module,
                                     const std::vector<std::string>& paths,
                                     std::string detail = {});

}  // namespace lumrask
