// Writes the GBK tables of text/gbk_conversion.cpp as a C++ source, read off ICU's converter
// for "GBK" (windows-936-2000), the converter the program used at run time before: its
// mappings both ways, what it writes for a character GBK lacks ('?', or nothing for a default
// ignorable one) and how it reads a lead byte whose trail is no trail. Run at build time, so
// that only the build needs ICU. It checks the facts the conversion's code takes for granted
// and fails the build when ICU's converter breaks one.
//   lumrask_gbk_table_generator OUTPUT.cpp

#include <unicode/ucnv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kSkip = 0xFFFF;  // as in text/gbk_tables.h

struct Converter {
    UConverter* c = nullptr;
    Converter() {
        UErrorCode error = U_ZERO_ERROR;
        c = ucnv_open("GBK", &error);
        if (U_FAILURE(error))
            throw std::runtime_error(std::string("ICU has no GBK converter: ") +
                                     u_errorName(error));
    }
    ~Converter() { ucnv_close(c); }

    std::string fromUnicode(const std::u16string& text) const {
        char out[16];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(c, out, sizeof out, text.data(),
                                          static_cast<int32_t>(text.size()), &error);
        if (U_FAILURE(error)) throw std::runtime_error("ICU failed to encode GBK");
        return std::string(out, static_cast<size_t>(n));
    }
    std::u16string toUnicode(const std::string& bytes) const {
        char16_t out[16];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n =
            ucnv_toUChars(c, out, 16, bytes.data(), static_cast<int32_t>(bytes.size()), &error);
        if (U_FAILURE(error)) throw std::runtime_error("ICU failed to decode GBK");
        return std::u16string(out, static_cast<size_t>(n));
    }
};

void check(bool fact, const std::string& what) {
    if (!fact)
        throw std::runtime_error("ICU's GBK converter breaks a rule the tables rely on: " + what);
}

std::u16string codePoint(uint32_t cp) {
    if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
    return {static_cast<char16_t>(0xD7C0 + (cp >> 10)),
            static_cast<char16_t>(0xDC00 | (cp & 0x3FF))};
}

void writeArray(std::ofstream& out, const char* declaration, const std::vector<uint32_t>& values) {
    out << declaration << " = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? "\n   " : "") << " 0x" << std::hex << values[i] << std::dec << ',';
    }
    out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.cpp\n";
        return 2;
    }
    try {
        const Converter gbk;
        // Unicode to GBK, the basic plane: a byte, a lead and trail byte, '?' or nothing.
        std::vector<uint32_t> encode(0x10000);
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                encode[cp] = '?';  // a lone surrogate, as the converter writes one
                continue;
            }
            const std::string bytes = gbk.fromUnicode(codePoint(cp));
            const auto b0 = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
            const auto b1 = bytes.size() < 2 ? 0u : static_cast<unsigned char>(bytes[1]);
            check(bytes.size() <= 2, "a character is at most two bytes");
            check(bytes.size() != 2 || (b0 >= 0x81 && b0 <= 0xFE), "two bytes start with a lead");
            check(bytes.size() != 1 || b0 < 0x81 || b0 == 0xFF, "one byte is no lead byte");
            encode[cp] = bytes.empty() ? kSkip : bytes.size() == 1 ? b0 : b0 << 8 | b1;
        }
        check(gbk.fromUnicode(u"\xD800"
                              u"a") == "?a",
              "a lone high surrogate is '?'");
        check(gbk.fromUnicode(u"a\xDC00") == "a?", "a lone low surrogate is '?'");
        // Above the basic plane GBK holds nothing: '?', or nothing for the default ignorables,
        // which are written as ranges.
        std::vector<uint32_t> skipped;
        for (uint32_t cp = 0x10000; cp < 0x110000; ++cp) {
            const std::string bytes = gbk.fromUnicode(codePoint(cp));
            check(bytes.empty() || bytes == "?", "nothing above the basic plane is GBK");
            const bool skip = bytes.empty();
            const bool open = skipped.size() % 2 == 1;
            if (skip != open) skipped.push_back(cp);
        }
        if (skipped.size() % 2 == 1) skipped.push_back(0x110000);

        // GBK to Unicode: single bytes, then lead byte 0x81..0xFE with trail 0x40..0xFF. A pair
        // the converter does not read as one character reads as U+FFFD for the lead byte, the
        // trail read again on its own: 0 in the table.
        std::vector<uint32_t> single(256);
        for (uint32_t b = 0; b < 256; ++b) {
            const std::u16string text = gbk.toUnicode(std::string(1, static_cast<char>(b)));
            const bool lead = b >= 0x81 && b <= 0xFE;
            check(lead || text.size() == 1, "a byte other than a lead byte is one character");
            single[b] = lead ? 0 : text[0];
        }
        std::vector<uint32_t> decode(126 * 192);
        for (uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
            for (uint32_t trail = 0x40; trail <= 0xFF; ++trail) {
                const std::u16string text =
                    gbk.toUnicode({static_cast<char>(lead), static_cast<char>(trail)});
                uint32_t value = 0;
                if (text.size() == 1 && text[0] != 0xFFFD) {
                    value = text[0];
                } else {
                    check(text.size() == 2 && text[0] == 0xFFFD && text[1] == single[trail],
                          "a lead byte without its trail is U+FFFD, the trail read again");
                }
                decode[(lead - 0x81) * 192 + trail - 0x40] = value;
            }
        }
        for (uint32_t trail = 0; trail < 0x40; ++trail) {
            check(gbk.toUnicode({'\x81', static_cast<char>(trail)}) ==
                      std::u16string{u'\xFFFD', static_cast<char16_t>(single[trail])},
                  "a byte below 0x40 is no trail");
        }

        std::ofstream out(argv[1], std::ios::binary);
        out << "// Generated by lumrask_gbk_table_generator from ICU's GBK converter.\n"
               "#include \"text/gbk_tables.h\"\n\nnamespace lumrask::gbk {\n\n";
        writeArray(out, "const uint16_t kFromUnicode[0x10000]", encode);
        writeArray(out, "const uint32_t kSkippedAboveBasicPlane[]", skipped);
        out << "const size_t kSkippedAboveBasicPlaneCount = " << skipped.size() / 2 << ";\n\n";
        writeArray(out, "const uint16_t kSingleToUnicode[256]", single);
        writeArray(out, "const uint16_t kPairToUnicode[126 * 192]", decode);
        out << "}  // namespace lumrask::gbk\n";
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
