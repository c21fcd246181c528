#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumrask {

// The article-download address is kept scrambled, as a link text of tokens "0x" + hex digits
// written back to back and closed by a lone "0x": the address's length N, a key number, then
// one token for each of its bytes. The key K is key number / divisor - offset; each byte is
// unscrambled on 8 bits with K and the two character offsets.
struct LinkKey {
    int32_t divisor;
    int32_t offset;
    uint8_t firstCharOffset;
    uint8_t secondCharOffset;
};

inline constexpr LinkKey kArticleLinkKey{7, 613, 0x3B, 0xA6};

// The stored link text of the article-download page, made by EncodeLinkText.
extern const std::string_view kArticleLinkText;

// The address a link text holds: its first N bytes, or fewer when one comes out as zero. Fails
// with "'TEXT' is not a valid integer value" when a token has no digits, a digit that is not
// hexadecimal, or more than 32 bits, and when the closing "0x" is missing.
std::string DecodeLinkText(std::string_view linkText, const LinkKey& key = kArticleLinkKey);

// The link text of an address, for a key number whose key is the one to scramble with.
std::string EncodeLinkText(std::string_view address, int32_t keyNumber,
                           const LinkKey& key = kArticleLinkKey);

// True for an http or https address; nothing else is handed to the desktop.
bool isWebAddress(std::string_view address);

}  // namespace lumrask
