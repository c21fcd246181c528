#pragma once

#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace lumrask {

// How a web page is read.
struct HtmlReading {
    EncodingChoice encoding = EncodingChoice::Auto;  // Auto: by its mark, declaration or bytes
    bool allText = false;  // every text node, not only the main content (readers/main_content.h)
};

// Whether the bytes begin as a web page: after a UTF-8 byte order mark, spaces, an XML
// declaration and comments, "<!DOCTYPE html" or "<html", in any case.
bool looksLikeHtml(std::string_view bytes);

// The text of a web page (HTML or XHTML) as a reader sees it: a line for each block element
// (paragraph, list item, table cell, heading ...) and each <br>, spaces collapsed, the lines
// of <pre> kept; the charset as readers/html_charset.h finds it. The parser takes any bytes, as
// browsers do: a damaged page gives the text there is. A page holding zero bytes once decoded
// is refused: it is no text (a compressed page, a binary file named .html).
std::u16string readHtml(std::string_view bytes, const HtmlReading& how);

}  // namespace lumrask
