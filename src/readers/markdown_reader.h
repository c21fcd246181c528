#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// The text of a Markdown document (CommonMark with GitHub's tables, strikethrough and task
// lists), given as UTF-8: headings, paragraphs and list items a line each, a table's cells a
// line each, code blocks as their lines, code spans as their text. A link gives its text, an
// image its alternative text; their targets are not text. A line break inside a paragraph
// (a soft one) joins two CJK characters directly and other text with a space, as a browser
// shows it. Raw HTML gives its text without the tags, comments, scripts and styles.
// Entities: numeric ones and &amp; &lt; &gt; &quot; &apos; &nbsp; are decoded, others kept
// as written.
std::u16string markdownText(std::string_view utf8);

}  // namespace lumrask
