/*
 * Turns a PDF's bytes into plain text through a module loaded at run time. pdfText gets the
 * module's function, has it fill one string a page, turns the outcomes that give no text into
 * errors, and joins the pages. Joining works on the growing output, so the choices about hyphens
 * and page ends look back at what is already written. The loaded functions are shared by the whole
 * process under a mutex.
 */
#include "readers/pdf_reader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "base/error.h"
#include "platform/file_system.h"

namespace lumrask {

namespace {

// U+00D7 and U+00F7 are the multiplication and division signs, in the midst of the accented
// letters.
bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\f'; }

// The page's lines with '\n' ends, each hyphenated word at a line's end joined.
void appendPage(std::u16string& out, const std::u16string& page) {
    for (size_t i = 0; i < page.size(); ++i) {
        const char16_t c = page[i];
        if (!isLineEnd(c)) {
            out += c;
            continue;
        }
        // Steps onto the '\n' of "\r\n", so that page[i + 1] below is the next line's first
        // character.
        if (c == u'\r' && i + 1 < page.size() && page[i + 1] == u'\n') ++i;
        // Poppler ends a page's last line, then the page with a form feed.
        if (c == u'\f' && (out.empty() || out.back() == u'\n')) continue;
        // "infor-" + line end + "mation": the hyphen and the line end go.
        const size_t n = out.size();
        const bool hyphen =
            n >= 2 && (out[n - 1] == u'-' || out[n - 1] == 0xAD) && isLatinLetter(out[n - 2]);
        // Only this page is looked at: a word hyphenated across two pages keeps its hyphen and
        // line end.
        if (hyphen && i + 1 < page.size() && isLatinLetter(page[i + 1])) {
            out.pop_back();
            continue;
        }
        out += u'\n';
    }
}

}  // namespace

bool isPdf(std::string_view bytes) { return bytes.starts_with(std::string_view("%PDF-")); }

std::u16string joinPdfPages(const std::vector<std::u16string>& pages) {
    std::u16string out;
    for (const std::u16string& page : pages) {
        // An empty page adds no line of its own: "a", "", "b" become "a\nb".
        if (!out.empty() && out.back() != u'\n') out += u'\n';
        appendPage(out, page);
    }
    return out;
}

std::vector<std::string> pdfModulePaths(const std::string& programFolder) {
    return programPartPaths(programFolder, kPdfModuleName);
}

PdfPagesFunction* loadPdfModule(const std::vector<std::string>& paths) {
    // Loaded once for every path list and kept for the process: dlclose would gain nothing.
    static std::mutex mutex;
    static std::map<std::vector<std::string>, PdfPagesFunction*> loaded;
    const std::lock_guard lock(mutex);
    // Only successes are stored, so after a failure the next call tries the paths again.
    if (auto it = loaded.find(paths); it != loaded.end()) return it->second;
    std::string reason;
    for (const std::string& path : paths) {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // Each failure overwrites the one before: the error gives the reason of the last path
            // tried.
            reason = dlerror();
            continue;
        }
        if (void* f = dlsym(module, kPdfPagesSymbol)) {
            auto* function = reinterpret_cast<PdfPagesFunction*>(f);
            loaded.emplace(paths, function);
            return function;
        }
        reason = dlerror();
    }
    throwModuleMissing(kPdfModuleName, paths, reason);
}

std::u16string pdfText(std::string_view bytes) {
    static const std::vector<std::string> paths = pdfModulePaths(folderOf(runningProgramPath()));
    PdfPagesFunction* const module = loadPdfModule(paths);
    PdfPages pages;
    module(bytes.data(), bytes.size(), &pages);
    switch (pages.outcome) {
        case PdfPages::Outcome::Damaged:
            throwNotACompletePdf(pages.reason);
        case PdfPages::Outcome::Encrypted:
            throwPdfEncrypted();
        case PdfPages::Outcome::Read:
            break;
    }
    if (pages.pages.empty()) throwNotACompletePdf("no pages");
    std::u16string text = joinPdfPages(pages.pages);
    // Pages of nothing but blanks, no-break spaces and ideographic spaces count as having no text.
    if (text.find_first_not_of(u" \t\n\u00A0\u3000") == std::u16string::npos) {
        throwPdfWithoutText(static_cast<int>(pages.pages.size()));
    }
    return text;
}

}  // namespace lumrask
