#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lexicon/lexicon_list.h"
#include "platform/file_system.h"
#include "text/text_decoding.h"

namespace lumrask {

// What loading a user lexicon file found besides its entries.
struct UserLexiconLoad {
    TextReading reading;           // the encoding found, and what in the file it does not allow
    int32_t leftOut = 0;           // lines holding a character GBK cannot hold
    int32_t firstLeftOutLine = 0;  // 1-based, 0 when none was left out
};

// What a file is by its first bytes when it is plainly no text ("a PDF document", "a PNG image",
// "a JPEG image", "a GIF image", "a zip archive": an office document too); empty otherwise.
std::string nonTextKind(std::string_view bytes);

// Loads a user lexicon file into list. GBK files are split byte for byte by the lexicon line
// rule. UTF-8 and UTF-16 files are decoded, split by the same rule, and each line converted to
// GBK; a line GBK cannot hold is left out and counted. Fails with "Cannot open file PATH",
// before the list is touched, when the file cannot be opened (as readWholeFile reads it), and
// with "Cannot load PATH as a user lexicon" when it is plainly no text (nonTextKind), which
// would load as a heap of odd entries.
UserLexiconLoad loadUserLexiconFile(LexiconList& list, const std::string& path,
                                    FileOrigin origin = FileOrigin::Found);

// The same from a file's bytes.
UserLexiconLoad loadUserLexiconText(LexiconList& list, std::string bytes);

// What changeWordListFile did: the words added, the lines taken out.
struct WordListChange {
    int32_t added = 0;
    int32_t removed = 0;
};

// Changes a user lexicon file, or a stop list, which is kept the same way: every line that is
// one of the words removed (GBK) goes, with its line end; then the words added that the file
// does not hold yet go to its end, one a line, in the file's own encoding and line end (a file
// that does not exist yet is created, its folder too, as UTF-8 with CR LF), after a line break
// if the file does not end in one. The rest of the file stays byte for byte, lines GBK cannot
// hold and the byte order mark included. The whole new content goes into a temporary file
// beside it, which then replaces it: the file is never left cut short. With nothing to change,
// the file is not touched. Fails as readWholeFile when the file cannot be read, with "Cannot
// load PATH as a user lexicon" when it is plainly no text, with "Cannot write file PATH: the
// file is read-only" when no one may write it, and as writeOutputFile.
WordListChange changeWordListFile(const std::string& path, std::span<const std::string> added,
                                  std::span<const std::string> removed);

// Adds the words (GBK) that the user lexicon file does not hold yet, as changeWordListFile
// does. Returns how many were added.
int32_t addToUserLexiconFile(const std::string& path, std::span<const std::string> words);

}  // namespace lumrask
