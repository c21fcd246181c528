#include "readers/docx_reader.h"

#include <cstring>

#include "base/error.h"
#include "readers/gathered_text.h"
#include "readers/xml_entry.h"
#include "readers/zip_package.h"

namespace lumrask {

namespace {

constexpr const char* kDocument = "word/document.xml";
constexpr const char* kFootnotes = "word/footnotes.xml";
constexpr const char* kEndnotes = "word/endnotes.xml";

// WordprocessingML's namespace in transitional and in strict documents.
bool isWord(std::string_view space) {
    return space == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
           space == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}
constexpr std::string_view kMarkup = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Subtrees without text of the article: deletions and text moved away, the properties of a
// paragraph or a run (whose w:tab are tab stops, whose w:del marks a deleted paragraph end),
// ruby annotations over the base text.
bool leftOut(XmlName name) {
    if (name.space == kMarkup) return name.local == "Fallback";  // the same text box again
    if (!isWord(name.space)) return false;
    const std::string_view l = name.local;
    return l == "del" || l == "moveFrom" || l == "pPr" || l == "rPr" || l == "rt" ||
           l == "instrText" || l == "delInstrText";
}

class DocxEvents : public XmlEvents {
  public:
    explicit DocxEvents(GatheredText& out) : out_(out) {}

    void start(XmlName name, const char** attributes) override {
        if (skipped_ > 0 || leftOut(name) || separatorNote(name, attributes)) {
            ++skipped_;
            return;
        }
        if (!isWord(name.space)) return;
        const std::string_view l = name.local;
        if (l == "t") {
            inText_ = true;
        } else if (l == "tab") {
            out_.add('\t');
        } else if (l == "br" || l == "cr") {
            out_.add('\n');
        } else if (l == "noBreakHyphen") {
            out_.add('-');
        }
    }

    void end(XmlName name) override {
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (!isWord(name.space)) return;
        const std::string_view l = name.local;
        if (l == "t") {
            inText_ = false;
        } else if (l == "p") {
            out_.add('\n');
        } else if (l == "tc") {
            out_.endLine();
        }
    }

    void text(std::string_view utf8) override {
        if (inText_ && skipped_ == 0) out_.add(utf8);
    }

  private:
    // The separator lines Word keeps among the notes.
    static bool separatorNote(XmlName name, const char** attributes) {
        if (!isWord(name.space) || (name.local != "footnote" && name.local != "endnote")) {
            return false;
        }
        const char* type = xmlAttribute(attributes, {name.space, "type"});
        return type && std::strcmp(type, "normal") != 0;
    }

    GatheredText& out_;
    int skipped_ = 0;  // the depth inside a subtree left out
    bool inText_ = false;
};

}  // namespace

bool isDocx(std::string_view bytes) {
    if (!startsAsZip(bytes)) return false;
    try {
        return ZipPackage(bytes).has(kDocument);
    } catch (const Error&) {
        return false;  // not a zip after all: the extension, or plain text, decides
    }
}

std::u16string docxText(std::string_view bytes) {
    const ZipPackage package(bytes);
    if (!package.has(kDocument)) throwZipEntryMissing(kDocument);
    GatheredText text;
    DocxEvents events(text);
    parseXmlEntry(package, kDocument, events);
    for (const char* notes : {kFootnotes, kEndnotes}) {
        if (package.has(notes)) parseXmlEntry(package, notes, events);
    }
    return text.toUtf16();
}

}  // namespace lumrask
