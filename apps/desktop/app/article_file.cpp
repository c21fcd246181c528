#include "app/article_file.h"

#include <filesystem>
#include <system_error>

#include "base/error.h"
#include "pipeline/article_source.h"
#include "platform/file_system.h"

namespace lumrask {

// A file that is no regular one has no size to go by; what was read is checked instead.
ArticleFileText readArticleFile(const std::string& path, uint64_t maxBytes, bool allText) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    if (regular) {
        const uint64_t size = std::filesystem::file_size(path, error);
        if (!error && size > maxBytes) throwArticleTooLarge(path, size, maxBytes);
    }
    std::string bytes = readWholeFile(path);
    if (bytes.size() > maxBytes) throwArticleTooLarge(path, bytes.size(), maxBytes);
    const ArticleFile file = takeArticle(path, std::move(bytes), {.allText = allText});
    return {QString::fromStdU16String(articleText(file)), file.reader};
}

}  // namespace lumrask
