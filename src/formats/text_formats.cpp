#include "formats/text_formats.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string_view>

#include "keywords/recommended_layout.h"
#include "text/gbk.h"

namespace lumrask {

namespace {

// The common convention of TSV files: a TAB, CR, LF or backslash inside a field is written as
// \t, \r, \n or \\, so that a field never splits a line or a row.
std::string tsvField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A keyword's standalone count, density and weight, each after a separator: numbers, which
// need no escaping in any format.
void writeFigures(std::ostream& out, const RecommendedKeyword& f, char separator) {
    out << separator << f.standalone << separator << formatDensity(f.density) << separator
        << formatWeight(f.weight);
}

// KEYWORD<TAB>COUNT lines; with several files, a "==> NAME <==" line before each file's lines
// and an empty line between files, as head(1) does. A keyword line always holds a tab, so the
// heading lines cannot be mistaken for results.
// With the figures: KEYWORD<TAB>COUNT<TAB>STANDALONE<TAB>DENSITY<TAB>WEIGHT.
class TsvWriter : public ResultWriter {
  public:
    TsvWriter(bool several, bool figures) : several_(several), figures_(figures) {}
    std::string_view before(bool first) const override { return several_ && !first ? "\n" : ""; }
    void file(std::ostream& out, const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) const override {
        if (several_) out << "==> " << tsvField(name) << " <==\n";
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            out << tsvField(gbkToUtf8(hit.KeyWord)) << '\t' << hit.Count;
            if (figures_) writeFigures(out, figures[static_cast<size_t>(i)], '\t');
            out << '\n';
        }
    }

  private:
    bool several_;
    bool figures_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A CSV field: quoted when it must be, with an apostrophe before a text a spreadsheet would run.
std::string csvField(const std::string& text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos && !text.starts_with(' ') &&
        !text.ends_with(' ')) {
        return text;
    }
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

// RFC 4180 with a byte order mark, which spreadsheets need to take the file for UTF-8. A text
// that a spreadsheet would take for a formula (=, +, -, @, TAB or CR first) gets an apostrophe
// before it, inside the quotes, as OWASP advises against CSV injection: it shows as text.
class CsvWriter : public ResultWriter {
  public:
    CsvWriter(bool several, bool figures) : several_(several), figures_(figures) {}
    void begin(std::ostream& out) const override {
        out << kByteOrderMark << (several_ ? "文件," : "") << "关键词,数量"
            << (figures_ ? ",独立,密度,权重" : "") << "\r\n";
    }
    void file(std::ostream& out, const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) const override {
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            if (several_) out << csvField(name) << ',';
            out << csvField(gbkToUtf8(hit.KeyWord)) << ',' << hit.Count;
            if (figures_) writeFigures(out, figures[static_cast<size_t>(i)], ',');
            out << "\r\n";
        }
    }

  private:
    bool several_;
    bool figures_;
};

}  // namespace

void writeCsvGrid(std::ostream& out, const ExportGrid& grid) {
    out << kByteOrderMark;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            out << (col > 0 ? "," : "") << csvField(gbkToUtf8(grid.Cells(col, row)));
        }
        out << "\r\n";
    }
}

namespace {

// text is UTF-8. Besides what JSON requires (quotes, backslashes, controls below U+0020),
// DEL, the C1 controls and U+2028 and U+2029 (line ends to JavaScript) are escaped too.
std::string jsonString(std::string_view text) {
    std::string s = "\"";
    const auto escape = [&s](unsigned code) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
        s += escaped;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape(next);
            ++i;
        } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            escape(0x2000 | (third - 0x80));
            i += 2;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + '"';
}

// A file's results as a JSON object: {"file": NAME, "total": N, "keywords": [{"keyword": K,
// "count": C}, ...]}, each keyword with "standalone", "density" and "weight" after its count
// when there are figures. A file name that is not UTF-8 (names are bytes) is given with U+FFFD
// for what is not, and its bytes, base64, follow in "file_bytes". oneLine: all on one line, as
// jsonl has it; else a keyword a line, indented as a member of the json array.
void writeJsonFile(std::ostream& out, const std::string& name, const ResultTable& table,
                   std::span<const RecommendedKeyword> figures, bool oneLine) {
    const QByteArray bytes = QByteArray::fromStdString(name);
    const std::string unicode = QString::fromUtf8(bytes).toStdString();
    out << (oneLine ? "" : "  ") << "{\"file\": " << jsonString(unicode);
    if (unicode != name) out << ", \"file_bytes\": \"" << bytes.toBase64().toStdString() << '"';
    out << ", \"total\": " << table.used << ", \"keywords\": [";
    const char* const between = oneLine ? ", " : ",\n    ";
    for (int32_t i = 0; i < table.used; ++i) {
        const DotInfo& hit = table.hits[static_cast<size_t>(i)];
        out << (i > 0     ? between
                : oneLine ? ""
                          : "\n    ")
            << "{\"keyword\": " << jsonString(gbkToUtf8(hit.KeyWord))
            << ", \"count\": " << hit.Count;
        if (!figures.empty()) {
            const RecommendedKeyword& f = figures[static_cast<size_t>(i)];
            out << ", \"standalone\": " << f.standalone
                << ", \"density\": " << formatDensity(f.density)
                << ", \"weight\": " << formatWeight(f.weight);
            if (f.isNew) out << ", \"new\": true";
        }
        out << '}';
    }
    out << (table.used > 0 && !oneLine ? "\n  ]}" : "]}");
}

// {"files": [FILE, ...]}, a file's object as writeJsonFile writes it.
class JsonWriter : public ResultWriter {
  public:
    void begin(std::ostream& out) const override { out << "{\"files\": ["; }
    std::string_view before(bool first) const override { return first ? "\n" : ",\n"; }
    void file(std::ostream& out, const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) const override {
        writeJsonFile(out, name, table, figures, false);
    }
    void end(std::ostream& out, bool any) const override { out << (any ? "\n]}\n" : "]}\n"); }
};

// JSON Lines: each file's object on a line of its own.
class JsonlWriter : public ResultWriter {
  public:
    void file(std::ostream& out, const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) const override {
        writeJsonFile(out, name, table, figures, true);
        out << '\n';
    }
};

}  // namespace

std::unique_ptr<ResultWriter> makeTsvWriter(bool severalFiles, bool figureColumns) {
    return std::make_unique<TsvWriter>(severalFiles, figureColumns);
}

std::unique_ptr<ResultWriter> makeCsvWriter(bool severalFiles, bool figureColumns) {
    return std::make_unique<CsvWriter>(severalFiles, figureColumns);
}

std::unique_ptr<ResultWriter> makeJsonWriter(bool, bool) { return std::make_unique<JsonWriter>(); }

std::unique_ptr<ResultWriter> makeJsonlWriter(bool, bool) {
    return std::make_unique<JsonlWriter>();
}

namespace {

std::vector<const CorpusKeyword*> topRows(const CorpusSummary& summary, size_t top) {
    std::vector<const CorpusKeyword*> rows = summary.byCount();
    if (top != 0 && rows.size() > top) rows.resize(top);
    return rows;
}

}  // namespace

void writeTsvSummary(std::ostream& out, const CorpusSummary& summary, size_t top) {
    for (const CorpusKeyword* k : topRows(summary, top)) {
        out << tsvField(gbkToUtf8(k->keyword)) << '\t' << k->count << '\t' << k->standalone << '\t'
            << k->documents << '\n';
    }
}

void writeCsvSummary(std::ostream& out, const CorpusSummary& summary, size_t top) {
    out << kByteOrderMark << "关键词,数量,独立,文档\r\n";
    for (const CorpusKeyword* k : topRows(summary, top)) {
        out << csvField(gbkToUtf8(k->keyword)) << ',' << k->count << ',' << k->standalone << ','
            << k->documents << "\r\n";
    }
}

// "first" lets summaries of parts of a corpus be merged in the order first seen.
void writeJsonSummary(std::ostream& out, const CorpusSummary& summary, size_t top) {
    const std::vector<const CorpusKeyword*> rows = topRows(summary, top);
    out << "{\"documents\": " << summary.documents() << ", \"keywords\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const CorpusKeyword& k = *rows[i];
        out << (i == 0 ? "\n" : ",\n") << "  {\"keyword\": " << jsonString(gbkToUtf8(k.keyword))
            << ", \"count\": " << k.count << ", \"standalone\": " << k.standalone
            << ", \"documents\": " << k.documents << ", \"first\": " << k.first << '}';
    }
    out << (rows.empty() ? "]}\n" : "\n]}\n");
}

void writeIdfTable(std::ostream& out, const CorpusSummary& summary, size_t) {
    out << corpusIdfText(summary);
}

}  // namespace lumrask
