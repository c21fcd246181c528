#include "platform/error.h"

namespace lumrask {

void throwCannotOpenFile(const std::string& path, std::string detail) {
    throw Error("Cannot open file " + path, std::move(detail));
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

void throwTooLarge(const std::string& what) { throw Error(what + " is too large"); }

}  // namespace lumrask
