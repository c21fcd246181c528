#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lexicon/lexicon_list.h"

namespace lumrask {

// A lexicon list and its index written out whole, to be used in place: the build makes the
// image of the system lexicon from its compressed resource, and the program maps it with its
// own image instead of inflating and indexing the resource at every start.
//
// Little-endian: a header of 256 bytes (magic "LMRSKIDX", format version, the image's size, the
// stamp of the resource it was made from, the index's figures, then the offset and size of each
// table), then the tables, each at a multiple of 64 bytes from the start.

// What identifies the compressed lexicon an image was made from: its size, its CRC-32, its
// size field and the last 4 bytes of its zlib stream (the Adler-32 of the whole text).
struct ResourceStamp {
    uint64_t size = 0;
    uint32_t crc32 = 0;
    uint32_t sizeField = 0;
    uint32_t trailer = 0;
};
ResourceStamp stampOf(std::span<const unsigned char> resource);

// The image of list, loaded from resource. Fails with "Entries longer than 64 characters cannot
// be kept in a lexicon image" (the index of such keys is not a plain table).
std::vector<unsigned char> writeLexiconImage(const LexiconList& list,
                                             std::span<const unsigned char> resource);

// The stamp an image records, when its header is whole and of this format.
bool readImageStamp(std::span<const unsigned char> image, ResourceStamp& stamp);

// Makes list a view over image, when the header is whole, of this format and names resource
// (by size, size field and trailer: the CRC would read all of it, and the build makes both from
// one file, so that a mismatch means a broken build or another lexicon). Returns false and
// leaves list untouched otherwise. The tables themselves are trusted, as the program's code is:
// the image must stay mapped while list uses it.
bool viewLexiconImage(LexiconList& list, std::span<const unsigned char> image,
                      std::span<const unsigned char> resource);

}  // namespace lumrask
