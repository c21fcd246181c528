/*
 * Keeps a set of GBK stop words that is matched without regard to ASCII case, and edits the stop
 * list file behind such a set. Each word added is folded to lower case, stored in a hash set and
 * marked in a bit filter, so that a lookup of an absent word mostly ends at the filter. Built-in
 * text, files and lists all reach the set through the same add. Appending to the file returns a
 * record of the bytes written, and taking back uses that record to cut out just those bytes.
 */
#include "keywords/stop_words.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/error.h"
#include "keywords/word_hash.h"
#include "platform/embedded_resource.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "text/gbk.h"
#include "text/gbk_rules.h"
#include "text/qt_strings.h"
#include "text/text_decoding.h"
#include "text/text_lines.h"

namespace lumrask {

namespace {

// Whether the word has an ASCII capital at a character start (a trail byte may look like one).
bool hasCapital(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
        const auto b = static_cast<unsigned char>(word[i]);
        if (gbk::isLeadByte(b)) {
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            return true;
        }
    }
    return false;
}

std::string foldCase(std::string_view word) {
    std::string folded(word);
    for (size_t i = 0; i < folded.size(); ++i) {
        const auto b = static_cast<unsigned char>(folded[i]);
        // A trail byte may lie in the range of A to Z; adding 32 to it would make another
        // character, so each lead byte takes its trail byte past the test.
        if (gbk::isLeadByte(b)) {
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            folded[i] = static_cast<char>(b - 'A' + 'a');
        }
    }
    return folded;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::string(name);
}

}  // namespace

const StopWords& StopWords::builtIn() {
    static const StopWords words = [] {
        StopWords w;
        const auto resource = findResource("f4", "stopwords");
        w.addText(std::string(reinterpret_cast<const char*>(resource.data()), resource.size()));
        return w;
    }();
    return words;
}

void StopWords::add(std::string_view word) {
    if (word.empty()) return;
    insert(hasCapital(word) ? foldCase(word) : std::string(word));
}

// The word's filter bits stay set, since other words may share them. The filter may then say maybe
// for a word that is gone, and the set gives the answer.
void StopWords::remove(std::string_view word) {
    const auto found = words_.find(hasCapital(word) ? foldCase(word) : std::string(word));
    if (found != words_.end()) words_.erase(found);
}

// The other set's words are folded already, so they skip add and its case test.
void StopWords::add(const StopWords& other) {
    for (const std::string& w : other.words_) insert(w);
}

void StopWords::insert(std::string folded) {
    const auto [word, added] = words_.insert(std::move(folded));
    if (!added) return;
    // The filter is made again, larger, whenever it holds fewer than 16 bits a word.
    if (filter_.size() * 64 < words_.size() * 16) {
        // The size is a power of two, so that a mask can pick the bit. The first word gets 1,024
        // bits, enough for 64 words at 16 bits each; the 65th asks for at least 2,080 and gets
        // 4,096. The new word is in the set by now, so marking the whole set covers it.
        size_t bits = 1024;
        while (bits < words_.size() * 32) bits *= 2;
        filter_.assign(bits / 64, 0);
        filterMask_ = bits - 1;
        for (const std::string& w : words_) mark(w);
    } else {
        mark(*word);
    }
}

void StopWords::mark(std::string_view folded) {
    const uint64_t h = wordHash(folded);
    for (const uint64_t bit : {h >> 32 & filterMask_, h & filterMask_})
        filter_[bit / 64] |= uint64_t{1} << (bit % 64);
}

// False is certain: a stored word has both its bits set. True may come from the bits of other
// words, so callers must still look in the set.
bool StopWords::maybe(std::string_view folded) const {
    if (filter_.empty()) return false;
    const uint64_t h = wordHash(folded);
    const uint64_t a = h >> 32 & filterMask_, b = h & filterMask_;
    return (filter_[a / 64] >> (a % 64) & filter_[b / 64] >> (b % 64) & 1) != 0;
}

void StopWords::addList(const LexiconList& list) {
    for (int32_t i = 0; i < list.count(); ++i) add(list.entry(i));
}

UserLexiconLoad StopWords::addFile(const std::string& path, FileOrigin origin) {
    return addText(readWholeFile(path, origin));
}

UserLexiconLoad StopWords::addText(std::string bytes) {
    LexiconList list = LexiconList::unindexed();
    const UserLexiconLoad load = loadUserLexiconText(list, std::move(bytes));
    addList(list);
    return load;
}

bool StopWords::contains(std::string_view word) const {
    if (filter_.empty()) return false;
    // Most words have no byte that looks like a capital, not even a trail byte.
    bool capitalLike = false;
    // The unsigned cast makes one comparison do for both ends: '0' gives -17, which wraps to 239,
    // and 'a' gives 32, both outside 0 to 25.
    for (const char c : word) capitalLike |= static_cast<unsigned char>(c - 'A') < 26;
    if (capitalLike && hasCapital(word)) {
        const std::string folded = foldCase(word);
        return maybe(folded) && words_.contains(folded);
    }
    return maybe(word) && words_.find(word) != words_.end();
}

std::string defaultStopListPath(std::string_view programFolder, std::string_view userDataFolder,
                                const std::function<bool(const std::string&)>& fileExists) {
    std::string beside = joinPath(programFolder, kStopListName);
    // The path in the user data folder is returned whether or not a file is there yet.
    if (userDataFolder.empty() || fileExists(beside)) return beside;
    return joinPath(userDataFolder, kStopListName);
}

StopListAppend appendStopWords(const std::string& path, std::span<const std::string> words) {
    StopListAppend appended;
    appended.path = path;
    if (std::all_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); }))
        return appended;
    std::string existing;
    // Asked before the file is opened for appending; taking back deletes an emptied file only when
    // this is true.
    appended.created = !fileExists(path);
    if (!appended.created) existing = readWholeFile(path);
    const TextReading reading = existing.empty() ? TextReading{} : detectEncoding(existing);
    const std::string chunk =
        encodeLines(words, !endsInLineBreak(existing, reading), reading.encoding);

    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    FileDescriptor fd = openRegularFile(path, FileAccess::Append);
    size_t written = 0;
    while (written < chunk.size()) {
        const ssize_t n = ::write(fd.get(), chunk.data() + written, chunk.size() - written);
        // A write may take only part of the chunk, or be interrupted before it takes anything; the
        // loop goes on from what was written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throwCannotWriteFile(path, std::strerror(errno));
        written += static_cast<size_t>(n);
    }
    // Released first, so that the descriptor's owner does not close it a second time; close itself
    // can report a failed write.
    if (::close(fd.release()) != 0) throwCannotWriteFile(path, std::strerror(errno));
    appended.offset = existing.size();
    appended.bytes = chunk;
    return appended;
}

void takeBackStopWords(const StopListAppend& appended) {
    if (appended.bytes.empty() || !fileExists(appended.path)) return;
    std::string content = readWholeFile(appended.path);
    // The offset is a first guess. If 10 bytes were since put ahead of a chunk written at 100, the
    // search from the end finds it at 110.
    size_t at = appended.offset;
    if (content.compare(at, appended.bytes.size(), appended.bytes) != 0)
        at = content.rfind(appended.bytes);
    if (at == std::string::npos) throwStopWordsChanged(appended.path);
    content.erase(at, appended.bytes.size());
    if (content.empty() && appended.created) {
        if (::unlink(appended.path.c_str()) != 0 && errno != ENOENT)
            throwCannotWriteFile(appended.path, std::strerror(errno));
        return;
    }
    writeOutputFile(
        appended.path, true,
        [&content](const std::string& temporary, const std::string& name) {
            writeTextFile(temporary, content, name, fileErrors());
        },
        fileErrors());
}

}  // namespace lumrask
