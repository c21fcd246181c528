#include "lexicon/user_lexicon_file.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "text/qt_strings.h"
#include "text/text_lines.h"

namespace lumrask {

std::string nonTextKind(std::string_view bytes) {
    struct Signature {
        std::string_view start;
        const char* kind;
    };
    static constexpr Signature kSignatures[] = {
        {"%PDF-", "a PDF document"},      {"\x89PNG\r\n\x1A\n", "a PNG image"},
        {"\xFF\xD8\xFF", "a JPEG image"}, {"GIF87a", "a GIF image"},
        {"GIF89a", "a GIF image"},        {"PK\x03\x04", "a zip archive"},
    };
    for (const Signature& s : kSignatures) {
        if (bytes.starts_with(s.start)) return s.kind;
    }
    return {};
}

UserLexiconLoad loadUserLexiconFile(LexiconList& list, const std::string& path, FileOrigin origin) {
    std::string bytes = readWholeFile(path, origin);
    if (const std::string kind = nonTextKind(bytes); !kind.empty()) throwNotALexicon(path, kind);
    return loadUserLexiconText(list, std::move(bytes));
}

UserLexiconLoad loadUserLexiconText(LexiconList& list, std::string bytes) {
    UserLexiconLoad load;
    load.reading = detectEncoding(bytes);
    if (load.reading.encoding == TextEncoding::Gbk) {
        list.loadFromOwnText(std::move(bytes));
        return load;
    }

    const QString text = decodeUnicode(bytes, load.reading);
    bytes = {};
    bool lossy = false;
    std::string gbk = encodeGbk(text, &lossy);
    // CR, LF and zero stay single bytes in GBK and never occur inside a double-byte character,
    // so a text that converts whole splits exactly as its lines would.
    if (!lossy) {
        list.loadFromOwnText(std::move(gbk));
        return load;
    }

    gbk = {};
    const std::string utf8 = text.toStdString();
    const auto lines = splitEntries(utf8);
    std::vector<std::string> entries;
    entries.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        bool lineLossy = false;
        std::string entry = encodeGbk(QString::fromUtf8(utf8.data() + lines[i].offset,
                                                        static_cast<qsizetype>(lines[i].length)),
                                      &lineLossy);
        if (!lineLossy) {
            entries.push_back(std::move(entry));
        } else if (load.leftOut++ == 0) {
            load.firstLeftOutLine = static_cast<int32_t>(i + 1);
        }
    }
    list.assign(entries);
    return load;
}

int32_t addToUserLexiconFile(const std::string& path, std::span<const std::string> words) {
    // Anything of that name is read, so that a FIFO or a folder is refused rather than written
    // through or replaced; only a name that stands for nothing is a new file.
    std::error_code none;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, none));
    std::string content = exists ? readWholeFile(path) : std::string();
    LexiconList held = LexiconList::unindexed();
    const UserLexiconLoad load = loadUserLexiconText(held, content);
    std::set<std::string, std::less<>> known;
    for (int32_t i = 0; i < held.count(); ++i) known.emplace(held.entry(i));
    std::vector<std::string> added;
    for (const std::string& word : words) {
        if (!word.empty() && known.insert(word).second) added.push_back(word);
    }
    if (added.empty()) return 0;

    const TextReading reading = content.empty() ? TextReading{} : load.reading;
    content += encodeLines(added, !endsInLineBreak(content, reading), reading.encoding,
                           lineEndOf(content, reading));
    if (!exists) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A folder that cannot be made fails the write below, which names the file.
        if (!folder.empty()) std::filesystem::create_directories(folder, none);
    }
    writeOutputFile(
        path, true,
        [&content](const std::string& temporary, const std::string& name) {
            writeTextFile(temporary, content, name, fileErrors());
        },
        fileErrors());
    return static_cast<int32_t>(added.size());
}

}  // namespace lumrask
