#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumrask::testing_support {

// A lexicon resource as the build makes it: the text's size (here sizeField, so that tests can
// lie about it), four bytes little-endian, then the text deflated by zlib.
inline std::vector<unsigned char> compressedLexicon(const std::string& text, uint32_t sizeField) {
    std::vector<unsigned char> out(4 + compressBound(text.size()));
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(sizeField >> (8 * i));
    uLongf length = out.size() - 4;
    EXPECT_EQ(
        compress(out.data() + 4, &length, reinterpret_cast<const Bytef*>(text.data()), text.size()),
        Z_OK);
    out.resize(4 + length);
    return out;
}

inline std::vector<unsigned char> compressedLexicon(const std::string& text) {
    return compressedLexicon(text, static_cast<uint32_t>(text.size()));
}

}  // namespace lumrask::testing_support
