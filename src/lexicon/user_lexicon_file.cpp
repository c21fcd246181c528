#include "lexicon/user_lexicon_file.h"

#include <vector>

#include "platform/file_system.h"
#include "text/qt_strings.h"

namespace lumrask {

UserLexiconLoad loadUserLexiconFile(LexiconList& list, const std::string& path, FileOrigin origin) {
    return loadUserLexiconText(list, readWholeFile(path, origin));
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

}  // namespace lumrask
