#pragma once

#include <span>
#include <string>

#include "lexicon/lexicon_list.h"

namespace lumrask {

// The compressed lexicon layout: U, the text's length, as 4 bytes little-endian, then one zlib
// stream that inflates to the text. Returns the first U bytes of the inflated text; fails with
// "Stream read error" when the data ends before the size field says and with "Decompression
// error" when the stream is damaged.
LexiconText inflateLexiconResource(std::span<const unsigned char> resource);

// The embedded system lexicon, resource "F1" of type "KEYWORDS".
std::span<const unsigned char> systemLexiconResource();

// Fills list from compressed lexicon bytes, by default the embedded system lexicon.
void loadSystemLexicon(LexiconList& list,
                       std::span<const unsigned char> resource = systemLexiconResource());

}  // namespace lumrask
