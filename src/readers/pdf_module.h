#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the PDF module (lumrask-pdf.so, over poppler) gives the reader that loads it. Linked
// in, poppler and the libraries behind it made every start of lumrask-cli on a small article
// half as long again (7.3 ms to 11.6 ms), so they are loaded with the first PDF instead.
// Module and programs are built together, from the same sources: C++ types pass between them.
namespace lumrask {

struct PdfPages {
    enum class Outcome { Read, Damaged, Encrypted };
    Outcome outcome = Outcome::Read;
    std::vector<std::u16string> pages;  // each page's text in reading order, lines ending '\n'
    std::string reason;                 // why it is damaged, as poppler said last
};

inline constexpr const char* kPdfModuleName = "lumrask-pdf.so";
inline constexpr const char* kPdfPagesSymbol = "lumrask_pdf_pages";
using PdfPagesFunction = void(const char* bytes, size_t size, PdfPages* result);

}  // namespace lumrask
