#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// Whether the bytes are a Word document by their content: a zip archive holding
// word/document.xml.
bool isDocx(std::string_view bytes);

// The text of a Word document (.docx, Office Open XML, transitional or strict): the body's
// paragraphs in order, a line each, tables' cells a line each (nested tables too), tabs as
// tabs, line breaks as line ends; then the footnotes and the endnotes, a paragraph a line. The
// notes come after the body rather than at their references, so that a note never cuts a
// sentence of the body in two. Tracked deletions (and text moved away) are left out,
// insertions kept; ruby annotations, field codes, properties and the fall-back copy of a text
// box are not text. Fails (lumrask::Error) when the zip is not complete, word/document.xml is
// missing or not well-formed, or an entry inflates beyond the zip bomb limit.
std::u16string docxText(std::string_view bytes);

}  // namespace lumrask
