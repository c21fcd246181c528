#pragma once

#include <cstdint>
#include <string>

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

// Loads a user lexicon file into list. GBK files are split byte for byte by the lexicon line
// rule. UTF-8 and UTF-16 files are decoded, split by the same rule, and each line converted to
// GBK; a line GBK cannot hold is left out and counted. Fails with "Cannot open file PATH",
// before the list is touched, when the file cannot be opened (as readWholeFile reads it).
UserLexiconLoad loadUserLexiconFile(LexiconList& list, const std::string& path,
                                    FileOrigin origin = FileOrigin::Found);

// The same from a file's bytes.
UserLexiconLoad loadUserLexiconText(LexiconList& list, std::string bytes);

}  // namespace lumrask
