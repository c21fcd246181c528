/*
 * Recognises an OpenDocument text by its zip package and turns its content.xml into plain text.
 * The XML is read as a stream of events, and counters of open elements, rather than a tree, tell
 * whether text is left out, inside a paragraph or inside a note. Body and notes are written to two
 * separate outputs, each with its own pending space, and joined when the parse is over.
 */
#include "readers/odt_reader.h"

#include <algorithm>
#include <cstdlib>

#include "base/error.h"
#include "readers/gathered_text.h"
#include "readers/xml_entry.h"
#include "readers/zip_package.h"

namespace lumrask {

namespace {

constexpr const char* kContent = "content.xml";
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.text";
// Elements are matched by namespace and local name, so the prefixes a document chooses do not
// matter.
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// A match leaves out the element with all it holds. For ruby, only the reading goes; the base text
// stays.
bool leftOut(XmlName name) {
    if (name.space == kText) {
        return name.local == "tracked-changes" || name.local == "note-citation" ||
               name.local == "ruby-text";
    }
    if (name.space == kOffice) return name.local == "annotation";
    if (name.space == kSvg) return name.local == "title" || name.local == "desc";
    return false;
}

bool isParagraph(XmlName name) {
    return name.space == kText && (name.local == "p" || name.local == "h");
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One output: the body's or the notes'. The XML's white space in a paragraph is kept as one
// pending space, written only when more text follows on the line.
struct Output {
    GatheredText text;
    bool pendingSpace = false;

    // Explicit spaces and tabs come here directly and so are not collapsed: "a", white space, then
    // a text:s gives two spaces.
    void add(std::string_view utf8) {
        if (pendingSpace) text.add(' ');
        pendingSpace = false;
        text.add(utf8);
    }
    // Takes runs of white space and words in turn. " a \n b " on a new line gives "a b": the first
    // space is dropped at the line's start, the last stays pending until lineEnd drops it. Text
    // split over several calls collapses the same way.
    void addXml(std::string_view utf8) {
        while (!utf8.empty()) {
            size_t n = 0;
            while (n < utf8.size() && isSpace(utf8[n])) ++n;
            if (n > 0) {
                pendingSpace = !text.atLineStart();
                utf8.remove_prefix(n);
            }
            n = 0;
            while (n < utf8.size() && !isSpace(utf8[n])) ++n;
            // An empty run must not reach add, which would write the pending space with no text
            // after it.
            if (n > 0) add(utf8.substr(0, n));
            utf8.remove_prefix(n);
        }
    }
    void lineEnd() {
        pendingSpace = false;
        text.add('\n');
    }
};

class OdtEvents : public XmlEvents {
  public:
    void start(XmlName name, const char** attributes) override {
        // Once inside a left-out element, each start counts, whatever its name, so that the
        // matching ends bring skipped_ back to 0 exactly where that element closes.
        if (skipped_ > 0 || leftOut(name)) {
            ++skipped_;
            return;
        }
        Output& out = current();
        if (isParagraph(name)) {
            ++paragraphs_;
        } else if (name.space == kText && name.local == "note-body") {
            ++inNote_;
        } else if (name.space == kText && name.local == "s") {
            const char* count = xmlAttribute(attributes, {kText, "c"});
            // A missing count means one space. "0" or a word also gives 1, and 5000 gives 1000, so
            // a damaged count cannot fill the memory.
            const long n = count ? std::strtol(count, nullptr, 10) : 1;
            out.add(std::string(static_cast<size_t>(std::clamp(n, 1L, 1000L)), ' '));
        } else if (name.space == kText && name.local == "tab") {
            out.add("\t");
        } else if (name.space == kText && name.local == "line-break") {
            out.lineEnd();
        }
    }

    void end(XmlName name) override {
        // Comes first, as the starts of skipped elements never touched the other counters.
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        Output& out = current();
        if (isParagraph(name)) {
            --paragraphs_;
            out.lineEnd();
        } else if (name.space == kText && name.local == "note-body") {
            --inNote_;
        } else if (name.space == kTable && name.local == "table-cell") {
            out.pendingSpace = false;
            out.text.endLine();
        }
    }

    void text(std::string_view utf8) override {
        // White space between elements, such as indentation, lies outside any paragraph and is
        // dropped here.
        if (skipped_ == 0 && paragraphs_ > 0) current().addXml(utf8);
    }

    // Adds the notes to the body in place, so it is to be called once, after the parse.
    std::u16string result() {
        body_.text.append(notes_.text);
        return body_.text.toUtf16();
    }

  private:
    Output& current() { return inNote_ > 0 ? notes_ : body_; }

    Output body_, notes_;
    int skipped_ = 0;
    // A count and not a flag: a note's paragraph takes it from 1 to 2 and back, and the body's
    // text after the note is still taken.
    int paragraphs_ = 0;  // paragraphs open: a note's are inside the body's
    int inNote_ = 0;
};

}  // namespace

bool isOdt(std::string_view bytes) {
    if (!startsAsZip(bytes)) return false;
    try {
        const ZipPackage package(bytes);
        // Asks for one byte more than the 39 of the type, so that a longer type beginning the same
        // way, such as that of a text template, does not match.
        return package.has("mimetype") &&
               package.readStart("mimetype", kMimeType.size() + 1) == kMimeType;
    } catch (const Error&) {
        return false;  // not a zip after all: the extension, or plain text, decides
    }
}

std::u16string odtText(std::string_view bytes) {
    const ZipPackage package(bytes);
    // Unlike in isOdt, errors reach the caller here, and a missing content.xml gets one that names
    // it.
    if (!package.has(kContent)) throwZipEntryMissing(kContent);
    OdtEvents events;
    parseXmlEntry(package, kContent, events);
    return events.result();
}

}  // namespace lumrask
