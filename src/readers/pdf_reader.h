#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/pdf_module.h"

namespace lumrask {

// Whether the bytes are a PDF by their content: they begin with "%PDF-". (Readers take the
// header anywhere in the first 1024 bytes, but a text file may well hold "%PDF-" there: such
// a PDF is known by its name.)
bool isPdf(std::string_view bytes);

// The text of a PDF: each page's text in reading order, the pages joined by line ends, a
// Latin word hyphenated at a line's end joined again. Fails (lumrask::Error) when it is not a
// complete PDF, is encrypted with a password, or has pages but no text (a scanned PDF), and
// when the PDF module cannot be loaded.
std::u16string pdfText(std::string_view bytes);

// The PDF module, loaded (once) from the first of the paths that holds it; fails naming the
// module and the paths tried.
PdfPagesFunction* loadPdfModule(const std::vector<std::string>& paths);
// Where the programs look for it: beside the program (the build tree), then in the installed
// programs' library folder (relative to the program's own folder).
std::vector<std::string> pdfModulePaths(const std::string& programFolder);

// The pages' texts joined with one line end between them, each line's own line end kept (a
// page's last one too), "\r\n", "\r" and form feeds made '\n'. A hyphen (or a soft hyphen)
// that ends a line between two Latin letters goes, and the word's two halves join:
// "infor-\nmation" becomes "information"; other hyphens at a line's end stay.
std::u16string joinPdfPages(const std::vector<std::u16string>& pages);

}  // namespace lumrask
