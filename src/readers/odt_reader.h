#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// Whether the bytes are an OpenDocument text by their content: a zip archive whose mimetype
// entry says application/vnd.oasis.opendocument.text.
bool isOdt(std::string_view bytes);

// The text of an OpenDocument text (.odt), from its content.xml: paragraphs and headings in
// order, a line each (in lists, frames and table cells too; each cell ends a line), text:s as
// its spaces, tabs, line breaks; the footnotes and endnotes after the body, as in docxText.
// White space in the XML collapses as ODF says (one space, none at a paragraph's ends).
// Tracked changes (the deleted text kept in text:tracked-changes), comments and the notes'
// citation marks are not text. Fails as docxText does, content.xml taking word/document.xml's
// place.
std::u16string odtText(std::string_view bytes);

}  // namespace lumrask
