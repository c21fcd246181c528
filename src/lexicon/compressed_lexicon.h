#pragma once

#include <span>

#include "lexicon/lexicon_list.h"

namespace lumrask {

// The compressed lexicon layout: U, the text's length, as 4 bytes little-endian, then one zlib
// stream that inflates to the text. Returns the first U bytes of the inflated text; fails with
// "Stream read error" when the data ends before the size field says and with "Decompression
// error" when the stream is damaged.
LexiconText inflateLexiconResource(std::span<const unsigned char> resource);

// Fills list from compressed lexicon bytes: inflates them and indexes the entries.
void buildLexiconFromResource(LexiconList& list, std::span<const unsigned char> resource);

}  // namespace lumrask
