#pragma once

#include <span>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon_list.h"

namespace lumrask {

// The embedded system lexicon, resource "F1" of type "KEYWORDS".
std::span<const unsigned char> systemLexiconResource();
// Its entries and index as the build made them from it (lexicon_image.h), resource "F5" of
// type "INDEX".
std::span<const unsigned char> systemLexiconImage();

// Fills list from compressed lexicon bytes, by default the embedded system lexicon: in place
// over the image when the image was made from these bytes, else by inflating and indexing them.
void loadSystemLexicon(LexiconList& list,
                       std::span<const unsigned char> resource = systemLexiconResource(),
                       std::span<const unsigned char> image = systemLexiconImage());

}  // namespace lumrask
