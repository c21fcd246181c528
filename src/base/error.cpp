/*
 * Words each error and throws it as an Error. An operating system's reason travels in one of two
 * ways: as the detail, apart from the message, or joined to the message by withReason, which
 * leaves detail() and reason() empty. withReasonInMessage turns the first form into the second
 * while keeping reason() readable. Errors that another report may word anew also carry a kind and
 * the values named in the message as parts; the others stay ErrorKind::Other, with their message
 * as the whole account.
 */
#include "base/error.h"

namespace lumrask {

namespace {
// An empty reason adds nothing, so the message does not end in a bare colon: "Cannot make folder
// /x" as against "Cannot make folder /x: Permission denied".
std::string withReason(const std::string& reason) {
    return reason.empty() ? std::string() : ": " + reason;
}
}  // namespace

Error withReasonInMessage(const Error& error) {
    // The detail is left empty because the message now holds it; a tool that prints both would
    // otherwise give the reason twice. For the same cause a second pass through this function adds
    // nothing more.
    Error moved(error.what() + withReason(error.detail()), {}, error.kind(), error.parts());
    // The constructor copies reason_ from the detail, which is empty here, so the reason has to be
    // carried over by hand. A report in another language reads it from there.
    moved.reason_ = error.reason();
    return moved;
}

void throwCannotOpenFile(const std::string& path, std::string detail) {
    // The path goes into the parts as well as the message, so that a report need not cut it out of
    // the English text.
    throw Error("Cannot open file " + path, std::move(detail), ErrorKind::CannotOpenFile, {path});
}

void throwStreamReadError(std::string detail) {
    throw Error("Stream read error", std::move(detail), ErrorKind::ReadFailed);
}

void throwDecompressionError(std::string detail) {
    throw Error("Decompression error", std::move(detail));
}

void throwInvalidInteger(const std::string& text) {
    throw Error("'" + text + "' is not a valid integer value");
}

void throwTooLarge(const std::string& what) { throw Error(what + " is too large"); }

void throwNotARegularFile(const std::string& path, const std::string& kind) {
    throw Error("Cannot open file " + path + ": it is " + kind + ", not a regular file", {},
                ErrorKind::NotARegularFile, {path, kind});
}

void throwFileTooLarge(const std::string& name) {
    // The limit is written into the text, not passed in as for throwArticleTooLarge, so a change
    // of the limit has to be made here too.
    throw Error(name + " is too large (2 GiB at most)", {}, ErrorKind::FileTooLarge, {name});
}

void throwResourceNotFound(const std::string& name) {
    throw Error("Resource " + name + " not found");
}

// Parts are strings, so both numbers are handed on as decimal digits, in the order path, size,
// limit; code that reads the parts depends on that order.
void throwArticleTooLarge(const std::string& path, uint64_t size, uint64_t limit) {
    throw Error("Cannot open file " + path + " in the editor: it has " + std::to_string(size) +
                    " bytes, the editor takes at most " + std::to_string(limit),
                {}, ErrorKind::ArticleTooLarge,
                {path, std::to_string(size), std::to_string(limit)});
}

void throwNotALexicon(const std::string& path, const std::string& what) {
    throw Error("Cannot load " + path + " as a user lexicon: it is " + what + ", not text", {},
                ErrorKind::NotALexicon, {path, what});
}

// The reason is put in as it comes, which is why the page errors below start with "it": "Cannot
// read a.html as HTML: it holds zero bytes, ...".
void throwCannotReadArticle(const std::string& name, const std::string& kind,
                            const std::string& reason) {
    throw Error("Cannot read " + name + " as " + kind + ": " + reason);
}

void throwZeroBytesInPage() {
    throw Error("it holds zero bytes, which a web page does not (is it compressed?)");
}

void throwPageNestedTooDeep(size_t most) {
    throw Error("it nests elements more than " + std::to_string(most) +
                " deep, which no page does (is it damaged?)");
}

void throwResourceDamaged(const std::string& name) {
    throw Error("Resource " + name + " is damaged");
}

void throwResourceMismatch(const std::string& name) {
    throw Error("Resource " + name + " does not belong to the system lexicon");
}

void throwLongKeysInImage() {
    throw Error("Entries longer than 64 characters cannot be kept in a lexicon image");
}

void throwInvalidIdfLine(const std::string& path, size_t line) {
    throw Error("Line " + std::to_string(line) + " of " + path + " is not \"word idf\"");
}

void throwNoIdfWords(const std::string& path) { throw Error("No word and IDF in " + path); }

// The reason stays in the detail here, unlike in throwCannotWriteFolder, so what() alone does not
// show it unless withReasonInMessage has been applied.
void throwCannotWriteFile(const std::string& path, std::string detail) {
    throw Error("Cannot write file " + path, std::move(detail));
}

void throwStopWordsChanged(const std::string& path) {
    throw Error("Cannot take the words back out of " + path +
                ": the file has changed since they were added");
}

void throwFileExists(const std::string& path) { throw Error("File " + path + " already exists"); }

void throwCannotReadFolder(const std::string& path, std::string detail) {
    throw Error("Cannot read folder " + path, std::move(detail));
}

void throwNoFileMatches(const std::string& folder, const std::vector<std::string>& globs) {
    std::string message = "No file in " + folder + " matches ";
    for (size_t i = 0; i < globs.size(); ++i) {
        // The last name is joined by "or", those before it by commas: for three globs, i = 1 gives
        // ", " and i = 2 gives " or ", making "a, b or c". A single glob gets no separator.
        if (i > 0) message += i + 1 == globs.size() ? " or " : ", ";
        message += globs[i];
    }
    throw Error(message);
}

void throwNoArticleForIdf(const std::string& path) {
    throw Error("No article was read: the IDF table " + path + " is not written");
}

void throwNotASummary(const std::string& name, const std::string& reason) {
    throw Error(name + ": not a summary of --summary --format json: " + reason);
}

void throwAutomationCallError(const std::string& reason, const std::string& call) {
    throw Error(reason + ": " + call);
}

void throwSheetNameRefused(const std::string& name) {
    throw Error("The sheet name '" + name +
                "' is not allowed: at most 31 characters, none of [ ] : * ? / \\");
}

void throwCannotMakeFolder(const std::string& path, const std::string& reason) {
    throw Error("Cannot make folder " + path + withReason(reason));
}

void throwHomeNotSet(const std::string& folder) {
    throw Error("Cannot make folder " + folder + ": HOME is not set to a folder");
}

void throwCannotWriteFolder(const std::string& path, const std::string& reason) {
    throw Error("Cannot write to folder " + path + withReason(reason));
}

void throwCannotWriteWorkbook(const std::string& path, const std::string& reason) {
    throw Error("Cannot write workbook " + path + withReason(reason));
}

void throwWorkbookExists(const std::string& path) {
    throw Error("Workbook " + path + " already exists");
}

// Expects rows to be greater than sheetRows, since the difference is reported as the rows left
// out: 70000 rows on a sheet of 65536 leave out 4464.
void throwSheetTooSmall(const std::string& path, int64_t rows, int64_t sheetRows) {
    throw Error(path + " not written: the results take " + std::to_string(rows) +
                " rows, a sheet at most " + std::to_string(sheetRows) +
                " (--truncate writes the first " + std::to_string(sheetRows) + " and leaves out " +
                std::to_string(rows - sheetRows) + ")");
}

void throwNotACompleteZip(const std::string& reason) {
    throw Error("not a complete zip file" + withReason(reason));
}

void throwZipEntryMissing(const std::string& entry) { throw Error(entry + " is missing"); }

void throwZipEntryDamaged(const std::string& entry, const std::string& reason) {
    throw Error(entry + " is damaged" + withReason(reason));
}

void throwZipEntryTooLarge(const std::string& entry, uint64_t limit, uint64_t ratio) {
    // The shift turns bytes into whole MiB, rounding down: 104857600 reads as 100, and a limit
    // under 1 MiB would read as 0.
    throw Error(entry + " inflates to more than " + std::to_string(limit >> 20) + " MiB or " +
                std::to_string(ratio) + " times the file: refused as a zip bomb");
}

void throwXmlDamaged(const std::string& entry, uint64_t line, const std::string& reason) {
    throw Error(entry + " is not well-formed XML (line " + std::to_string(line) + ": " + reason +
                ")");
}

void throwMarkdownFailed() { throw Error("the Markdown parser gave up on it"); }

void throwNotACompletePdf(const std::string& reason) {
    throw Error("not a complete PDF file" + withReason(reason));
}

void throwPdfEncrypted() { throw Error("the PDF is encrypted and needs a password"); }

void throwPdfWithoutText(int pages) {
    // Only exactly one page takes the singular; 0 reads "0 pages".
    throw Error("no text in its " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
                " (scanned? a PDF of images has no text layer to read)");
}

void throwModuleMissing(const std::string& module, const std::vector<std::string>& paths,
                        std::string detail) {
    std::string message = "Cannot load " + module + ", looked for at ";
    for (size_t i = 0; i < paths.size(); ++i) {
        // Joined as in throwNoFileMatches, but with "and", since every path listed was tried: two
        // paths read "a and b".
        if (i > 0) message += i + 1 == paths.size() ? " and " : ", ";
        message += paths[i];
    }
    throw Error(message, std::move(detail));
}

}  // namespace lumrask
