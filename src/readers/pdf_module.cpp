// The PDF module: a PDF's pages as text, by poppler. Nothing else of the program is in it.

#include "readers/pdf_module.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>

namespace lumrask {

namespace {

// Poppler reports what it repairs or gives up on through one global function; the last
// message of the thread's document is its reason when it cannot be opened.
thread_local std::string lastMessage;

// Poppler's messages come as "error: WHAT" or "error (OFFSET): WHAT"; the reason is WHAT.
void keepMessage(const std::string& message, void*) {
    const size_t colon = message.find(": ");
    lastMessage = message.starts_with("error") && colon != std::string::npos
                      ? message.substr(colon + 2)
                      : message;
}

void readPages(const char* bytes, size_t size, PdfPages& result) {
    if (size > INT_MAX) {
        result.outcome = PdfPages::Outcome::Damaged;
        result.reason = "larger than poppler takes";
        return;
    }
    lastMessage.clear();
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes, static_cast<int>(size)));
    if (!document) {
        result.outcome = PdfPages::Outcome::Damaged;
        result.reason = lastMessage;
        return;
    }
    if (document->is_locked()) {
        result.outcome = PdfPages::Outcome::Encrypted;
        return;
    }
    const int pages = document->pages();
    result.pages.reserve(static_cast<size_t>(pages));
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) {
            result.pages.emplace_back();
            continue;
        }
        // The order of the page's content, which is the reading order as word processors and
        // typesetters write it. The physical layout interleaves the lines of two columns,
        // padded with spaces; poppler's own reading order joins every hyphenated line end
        // ("2019-" "2020", "well-" "Known", "中文-" "文字"), which joinPdfPages does for Latin
        // words only. On a typeset Chinese book of 251 pages the content's order found 0.5%
        // more keyword occurrences than either, and none fewer.
        const poppler::ustring text = page->text(poppler::rectf(), poppler::page::raw_order_layout);
        result.pages.emplace_back(text.begin(), text.end());
    }
}

}  // namespace

}  // namespace lumrask

extern "C" __attribute__((visibility("default"))) void lumrask_pdf_pages(
    const char* bytes, size_t size, lumrask::PdfPages* result) {
    static const bool quiet = [] {
        poppler::set_debug_error_function(lumrask::keepMessage, nullptr);
        return true;
    }();
    (void)quiet;
    try {
        lumrask::readPages(bytes, size, *result);
    } catch (const std::exception& e) {
        // Nothing may leave the module as an exception: the reader turns this into its error.
        result->outcome = lumrask::PdfPages::Outcome::Damaged;
        result->reason = e.what();
    }
}
