/*
 * Words the program's errors and throws them as Error, one function for each kind of failure.
 * Callers pass only the parts that vary; what() then gives the finished message, while a detail,
 * where a function takes one, stays out of it.
 */
#include "platform/error.h"

namespace lumrask {

void throwCannotOpenFile(const std::string& path, std::string detail) {
    throw Error("Cannot open file " + path, std::move(detail));
}

void throwNotARegularFile(const std::string& path, const std::string& kind) {
    // kind must bring its own article: "a folder" gives "it is a folder, not a regular file".
    throw Error("Cannot open file " + path + ": it is " + kind + ", not a regular file");
}

void throwFileTooLarge(const std::string& name) {
    throw Error(name + " is too large (2 GiB at most)");
}

void throwStreamReadError(std::string detail) {
    throw Error("Stream read error", std::move(detail));
}

void throwDecompressionError(std::string detail) {
    throw Error("Decompression error", std::move(detail));
}

void throwInvalidInteger(const std::string& text) {
    throw Error("'" + text + "' is not a valid integer value");
}

// what opens the message, so it is passed with its capital: "The lexicon" gives "The lexicon is
// too large".
void throwTooLarge(const std::string& what) { throw Error(what + " is too large"); }

void throwAutomationCallError(const std::string& reason, const std::string& call) {
    // The reason comes first: "Type mismatch" and "Range.Font" give "Type mismatch: Range.Font".
    throw Error(reason + ": " + call);
}

void throwSheetNameRefused(const std::string& name) {
    throw Error("The sheet name '" + name +
                "' is not allowed: at most 31 characters, none of [ ] : * ? / \\");
}

void throwCannotWriteFolder(const std::string& path, std::string detail) {
    throw Error("Cannot write to folder " + path, std::move(detail));
}

void throwCannotWriteWorkbook(const std::string& path, std::string detail) {
    throw Error("Cannot write workbook " + path, std::move(detail));
}

void throwWorkbookExists(const std::string& path) {
    throw Error("Workbook " + path + " already exists");
}

}  // namespace lumrask
