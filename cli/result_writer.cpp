#include "result_writer.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string_view>

#include "keywords/recommended_layout.h"
#include "text/gbk.h"

namespace lumrask::cli {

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

// KEYWORD<TAB>COUNT lines; with several files, a "==> NAME <==" line before each file's lines
// and an empty line between files, as head(1) does. A keyword line always holds a tab, so the
// heading lines cannot be mistaken for results.
// With the figures: KEYWORD<TAB>COUNT<TAB>STANDALONE<TAB>DENSITY<TAB>WEIGHT.
class TsvWriter : public ResultWriter {
  public:
    TsvWriter(std::ostream& out, bool several, bool figures)
        : out_(out), several_(several), figures_(figures) {}
    void file(const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) override {
        if (several_) out_ << (first_ ? "" : "\n") << "==> " << tsvField(name) << " <==\n";
        first_ = false;
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            out_ << tsvField(gbkToUtf8(hit.KeyWord)) << '\t' << hit.Count;
            if (figures_) {
                const RecommendedKeyword& f = figures[static_cast<size_t>(i)];
                out_ << '\t' << f.standalone << '\t' << formatDensity(f.density) << '\t'
                     << formatWeight(f.weight);
            }
            out_ << '\n';
        }
    }

  private:
    std::ostream& out_;
    bool several_;
    bool figures_;
    bool first_ = true;
};

// RFC 4180 with a byte order mark, which spreadsheets need to take the file for UTF-8. A text
// that a spreadsheet would take for a formula (=, +, -, @, TAB or CR first) gets an apostrophe
// before it, inside the quotes, as OWASP advises against CSV injection: it shows as text.
class CsvWriter : public ResultWriter {
  public:
    CsvWriter(std::ostream& out, bool several, bool figures)
        : out_(out), several_(several), figures_(figures) {
        out_ << "\xEF\xBB\xBF" << (several_ ? "文件," : "") << "关键词,数量"
             << (figures_ ? ",独立,密度,权重" : "") << "\r\n";
    }
    void file(const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) override {
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            if (several_) out_ << field(name) << ',';
            out_ << field(gbkToUtf8(hit.KeyWord)) << ',' << hit.Count;
            if (figures_) {
                const RecommendedKeyword& f = figures[static_cast<size_t>(i)];
                out_ << ',' << f.standalone << ',' << formatDensity(f.density) << ','
                     << formatWeight(f.weight);
            }
            out_ << "\r\n";
        }
    }

  private:
    static std::string field(const std::string& text) {
        const bool formula =
            !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
        if (!formula && text.find_first_of(",\"\r\n") == std::string::npos &&
            !text.starts_with(' ') && !text.ends_with(' ')) {
            return text;
        }
        std::string quoted = formula ? "\"'" : "\"";
        for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + '"';
    }

    std::ostream& out_;
    bool several_;
    bool figures_;
};

// {"files": [{"file": NAME, "total": N, "keywords": [{"keyword": K, "count": C}, ...]}, ...]},
// each keyword with "standalone", "density" and "weight" after its count when there are figures.
// A file name that is not UTF-8 (names are bytes) is given with U+FFFD for what is not, and its
// bytes, base64, follow in "file_bytes".
class JsonWriter : public ResultWriter {
  public:
    explicit JsonWriter(std::ostream& out) : out_(out) { out_ << "{\"files\": ["; }
    void file(const std::string& name, const ResultTable& table,
              std::span<const RecommendedKeyword> figures) override {
        const QByteArray bytes = QByteArray::fromStdString(name);
        const std::string unicode = QString::fromUtf8(bytes).toStdString();
        out_ << (first_ ? "\n" : ",\n") << "  {\"file\": " << string(unicode);
        if (unicode != name)
            out_ << ", \"file_bytes\": \"" << bytes.toBase64().toStdString() << '"';
        out_ << ", \"total\": " << table.used << ", \"keywords\": [";
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            out_ << (i == 0 ? "\n" : ",\n")
                 << "    {\"keyword\": " << string(gbkToUtf8(hit.KeyWord))
                 << ", \"count\": " << hit.Count;
            if (!figures.empty()) {
                const RecommendedKeyword& f = figures[static_cast<size_t>(i)];
                out_ << ", \"standalone\": " << f.standalone
                     << ", \"density\": " << formatDensity(f.density)
                     << ", \"weight\": " << formatWeight(f.weight);
            }
            out_ << '}';
        }
        out_ << (table.used > 0 ? "\n  ]}" : "]}");
        first_ = false;
    }
    void finish() override { out_ << (first_ ? "]}\n" : "\n]}\n"); }

  private:
    // text is UTF-8. Besides what JSON requires (quotes, backslashes, controls below U+0020),
    // DEL, the C1 controls and U+2028 and U+2029 (line ends to JavaScript) are escaped too.
    static std::string string(std::string_view text) {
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

    std::ostream& out_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, std::ostream& out,
                                               bool severalFiles, bool figureColumns) {
    switch (format) {
        case OutputFormat::Csv:
            return std::make_unique<CsvWriter>(out, severalFiles, figureColumns);
        case OutputFormat::Json:
            return std::make_unique<JsonWriter>(out);
        case OutputFormat::Tsv:
            break;
    }
    return std::make_unique<TsvWriter>(out, severalFiles, figureColumns);
}

}  // namespace lumrask::cli
