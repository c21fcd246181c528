/*
 * Turns the bytes of a word file into GBK entries for a LexiconList, and edits such a file on
 * disk. Loading goes from path to bytes, past the check for binary formats, to encoding detection;
 * GBK bytes then go to the list as they are, while Unicode text is converted first. Changing a
 * file works on its content in memory: lines are dropped, the result is loaded by the same route
 * to learn which words it holds, new words are appended, and one write at the end replaces the
 * file.
 */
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
    // Each view takes its length from the literal up to the first zero byte, so a signature that
    // contains a zero would be cut short there.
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
    // One conversion of the whole text serves when every character fits; the flag only tells that
    // something was lost, not where, hence the second pass line by line below.
    std::string gbk = encodeGbk(text, &lossy);
    // CR, LF and zero stay single bytes in GBK and never occur inside a double-byte character,
    // so a text that converts whole splits exactly as its lines would.
    if (!lossy) {
        list.loadFromOwnText(std::move(gbk));
        return load;
    }

    gbk = {};
    const std::string utf8 = text.toStdString();
    // The offsets point into utf8, which must stay alive and unchanged through the loop. Splitting
    // UTF-8 bytes is sound because CR, LF and zero never occur inside a multi-byte character.
    const auto lines = splitEntries(utf8);
    std::vector<std::string> entries;
    entries.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        bool lineLossy = false;
        std::string entry = encodeGbk(QString::fromUtf8(utf8.data() + lines[i].offset,
                                                        static_cast<qsizetype>(lines[i].length)),
                                      &lineLossy);
        if (!lineLossy) {
            // The old value is compared, so just the first lossy line sets the number. With lines
            // "a", one GBK cannot hold, and "b", the entries are "a" and "b", leftOut is 1 and
            // firstLeftOutLine is 2.
            entries.push_back(std::move(entry));
        } else if (load.leftOut++ == 0) {
            load.firstLeftOutLine = static_cast<int32_t>(i + 1);
        }
    }
    list.assign(entries);
    return load;
}

WordListChange changeWordListFile(const std::string& path, std::span<const std::string> added,
                                  std::span<const std::string> removed) {
    // Anything of that name is read, so that a FIFO or a folder is refused rather than written
    // through or replaced; only a name that stands for nothing is a new file.
    std::error_code none;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and goes to readWholeFile.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, none));
    std::string content = exists ? readWholeFile(path) : std::string();
    if (const std::string kind = nonTextKind(content); !kind.empty()) throwNotALexicon(path, kind);
    const TextReading reading = content.empty() ? TextReading{} : detectEncoding(content);
    const std::string_view lineEnd = lineEndOf(content, reading);

    WordListChange change;
    if (!removed.empty()) {
        const std::set<std::string, std::less<>> gone(removed.begin(), removed.end());
        // Removal comes before the check for known words, so a word in both lists moves to the
        // end: "a", "b" with "a" removed and added becomes "b", "a", and both counts are 1. Blank
        // lines stay even if removed holds an empty word.
        change.removed =
            static_cast<int32_t>(dropLines(content, reading, [&gone](std::string_view line) {
                return !line.empty() && gone.contains(line);
            }));
    }
    LexiconList held = LexiconList::unindexed();
    // Loading gets a copy, since content is still to be extended and written. The entries come out
    // in GBK whatever the file's encoding, so they compare directly with the words given.
    loadUserLexiconText(held, content);
    std::set<std::string, std::less<>> known;
    for (int32_t i = 0; i < held.count(); ++i) known.emplace(held.entry(i));
    std::vector<std::string> adding;
    for (const std::string& word : added) {
        // insert fails for a word the file holds and for one repeated in added, so each goes in
        // once, in the order given.
        if (!word.empty() && known.insert(word).second) adding.push_back(word);
    }
    change.added = static_cast<int32_t>(adding.size());
    if (change.added == 0 && change.removed == 0) return change;

    // A file that is empty or holds just a byte order mark needs no break, or its first line would
    // be blank.
    const bool breakFirst = content.size() > reading.markSize && !endsInLineBreak(content, reading);
    content += encodeLines(adding, breakFirst, reading.encoding, lineEnd);
    if (exists) {
        // Replacing the file would pass over what its owner said of it.
        using std::filesystem::perms;
        // If the status cannot be read, permissions() is perms::unknown, which has all these bits
        // set, so the write goes ahead and reports its own failure.
        const perms mode = std::filesystem::status(path, none).permissions();
        if ((mode & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
            throwCannotWriteFile(path, "the file is read-only");
    } else {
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
    return change;
}

int32_t addToUserLexiconFile(const std::string& path, std::span<const std::string> words) {
    return changeWordListFile(path, words, {}).added;
}

}  // namespace lumrask
