// The text the HTML reader takes out of a page, for bench/html_main_content.py to set beside
// readability's: the main content, or with --all every text of the page.
//
//     lumrask_html_text [--all] PAGE
#include <QString>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/file_system.h"
#include "readers/html_reader.h"

int main(int argc, char** argv) {
    const bool all = argc == 3 && std::strcmp(argv[1], "--all") == 0;
    if (argc != 2 && !all) {
        std::fprintf(stderr, "usage: lumrask_html_text [--all] PAGE\n");
        return 2;
    }
    try {
        const std::string bytes = lumrask::readWholeFile(argv[argc - 1]);
        const std::u16string text = lumrask::readHtml(bytes, {.allText = all});
        const std::string utf8 = QString::fromStdU16String(text).toStdString();
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumrask_html_text: %s\n", e.what());
        return 1;
    }
    return 0;
}
