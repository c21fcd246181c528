#pragma once

#include <zip.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Documents the tests and benchmarks of the readers make for themselves: zip archives (Word
// and OpenDocument files) by libzip, PDFs written by hand.
namespace lumrask::testing_support {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // kept uncompressed, as an OpenDocument's mimetype is
};

inline std::string makeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open_from_source failed");
    zip_source_keep(archive);
    for (const ZipEntry& e : entries) {
        zip_source_t* source = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed");
        if (e.stored)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
    zip_source_open(archive);
    zip_source_seek(archive, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(zip_source_tell(archive)), '\0');
    zip_source_seek(archive, 0, SEEK_SET);
    zip_source_read(archive, bytes.data(), bytes.size());
    zip_source_close(archive);
    zip_source_free(archive);
    return bytes;
}

// A Word document of these entries beside word/document.xml, whose body is bodyXml (the
// namespace prefix w declared).
inline std::string makeDocx(const std::string& bodyXml, std::vector<ZipEntry> more = {}) {
    more.insert(more.begin(),
                {"word/document.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<w:document "
                 "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                 "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                 "<w:body>" +
                     bodyXml + "</w:body></w:document>"});
    more.insert(more.begin(), {"[Content_Types].xml", "<Types/>"});
    return makeZip(more);
}

inline const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// An OpenDocument text whose office:text holds bodyXml (prefixes text, table, office, svg).
inline std::string makeOdt(
    const std::string& bodyXml,
    const std::string& mimeType = "application/vnd.oasis.opendocument.text") {
    return makeZip({{"mimetype", mimeType, true},
                    {"content.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<office:document-content "
                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                     "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                     "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                     "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\">"
                     "<office:body><office:text>" +
                         bodyXml + "</office:text></office:body></office:document-content>"}});
}

// A line of a PDF page: its text (UTF-16, no surrogates) and where it starts, in points from
// the page's bottom left corner.
struct PdfLine {
    std::u16string text;
    int x = 72;
    int y = 770;
};

// A PDF of these pages, A4, each drawn with one font of 12 points whose character codes are the
// characters' UTF-16 units (a CID font, Identity-H, not embedded: the text layer needs none),
// with a ToUnicode map. A page without lines gets a filled square: a page with no text, as a
// scan's is. encrypted gives it an /Encrypt dictionary whose user password is not empty.
inline std::string makePdf(const std::vector<std::vector<PdfLine>>& pages, bool encrypted = false) {
    std::vector<std::string> objects;  // object k + 1
    const auto add = [&](std::string body) {
        objects.push_back(std::move(body));
        return objects.size();
    };
    const auto stream = [](const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    const auto hex = [](char16_t c) {
        char buffer[5];
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(c));
        return std::string(buffer);
    };
    std::u16string used;
    for (const auto& page : pages) {
        for (const PdfLine& line : page) {
            for (char16_t c : line.text) {
                if (used.find(c) == std::u16string::npos) used += c;
            }
        }
    }
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t i = 0; i < used.size(); i += 100) {
        const size_t n = std::min<size_t>(100, used.size() - i);
        cmap += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            cmap += "<" + hex(used[k]) + "> <" + hex(used[k]) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";

    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("");  // the page tree, once the pages are numbered
    const size_t toUnicode = add(stream(cmap));
    const size_t descriptor =
        add("<< /Type /FontDescriptor /FontName /WenQuanYiMicroHei /Flags 4 "
            "/FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 "
            "/StemV 80 >>");
    const size_t cidFont =
        add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /WenQuanYiMicroHei "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
            "/FontDescriptor " +
            std::to_string(descriptor) +
            " 0 R /DW 1000 /W [32 [250] 33 126 500] /CIDToGIDMap /Identity >>");
    const size_t font =
        add("<< /Type /Font /Subtype /Type0 /BaseFont /WenQuanYiMicroHei /Encoding /Identity-H "
            "/DescendantFonts [" +
            std::to_string(cidFont) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
    std::string kids;
    for (const auto& page : pages) {
        std::string content;
        if (page.empty()) content = "0.5 g 100 300 400 400 re f";
        for (const PdfLine& line : page) {
            content +=
                "BT /F1 12 Tf " + std::to_string(line.x) + " " + std::to_string(line.y) + " Td <";
            for (char16_t c : line.text) content += hex(c);
            content += "> Tj ET\n";
        }
        const size_t contents = add(stream(content));
        const size_t pageObject = add(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
            std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
        kids += std::to_string(pageObject) + " 0 R ";
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    size_t encrypt = 0;
    if (encrypted) {
        encrypt = add("<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" +
                      std::string(64, 'A') + "> /U <" + std::string(64, 'B') + "> >>");
    }

    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t k = 0; k < objects.size(); ++k) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
    if (encrypted) {
        pdf += " /Encrypt " + std::to_string(encrypt) +
               " 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>]";
    }
    pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace lumrask::testing_support
