#include "result_writer.h"

#include <cstdio>
#include <string_view>

#include "text/gbk.h"

namespace lumrask::cli {

namespace {

// KEYWORD<TAB>COUNT lines; with several files, a "==> NAME <==" line before each file's lines
// and an empty line between files, as head(1) does. A keyword line always holds a tab, so the
// heading lines cannot be mistaken for results.
class TsvWriter : public ResultWriter {
  public:
    TsvWriter(std::ostream& out, bool several) : out_(out), several_(several) {}
    void file(const std::string& name, const ResultTable& table) override {
        if (several_) out_ << (first_ ? "" : "\n") << "==> " << name << " <==\n";
        first_ = false;
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            out_ << gbkToUtf8(hit.KeyWord) << '\t' << hit.Count << '\n';
        }
    }

  private:
    std::ostream& out_;
    bool several_;
    bool first_ = true;
};

// RFC 4180 with a byte order mark, which spreadsheets need to take the file for UTF-8.
class CsvWriter : public ResultWriter {
  public:
    CsvWriter(std::ostream& out, bool several) : out_(out), several_(several) {
        out_ << "\xEF\xBB\xBF" << (several_ ? "文件," : "") << "关键词,数量\r\n";
    }
    void file(const std::string& name, const ResultTable& table) override {
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            if (several_) out_ << field(name) << ',';
            out_ << field(gbkToUtf8(hit.KeyWord)) << ',' << hit.Count << "\r\n";
        }
    }

  private:
    static std::string field(const std::string& text) {
        if (text.find_first_of(",\"\r\n") == std::string::npos && !text.starts_with(' ') &&
            !text.ends_with(' ')) {
            return text;
        }
        std::string quoted = "\"";
        for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + '"';
    }

    std::ostream& out_;
    bool several_;
};

// {"files": [{"file": NAME, "total": N, "keywords": [{"keyword": K, "count": C}, ...]}, ...]}
class JsonWriter : public ResultWriter {
  public:
    explicit JsonWriter(std::ostream& out) : out_(out) { out_ << "{\"files\": ["; }
    void file(const std::string& name, const ResultTable& table) override {
        out_ << (first_ ? "\n" : ",\n") << "  {\"file\": " << string(name)
             << ", \"total\": " << table.used << ", \"keywords\": [";
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            out_ << (i == 0 ? "\n" : ",\n")
                 << "    {\"keyword\": " << string(gbkToUtf8(hit.KeyWord))
                 << ", \"count\": " << hit.Count << '}';
        }
        out_ << (table.used > 0 ? "\n  ]}" : "]}");
        first_ = false;
    }
    void finish() override { out_ << (first_ ? "]}\n" : "\n]}\n"); }

  private:
    static std::string string(std::string_view text) {
        std::string s = "\"";
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                s += '\\';
                s += static_cast<char>(c);
            } else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                s += escaped;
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
                                               bool severalFiles) {
    switch (format) {
        case OutputFormat::Csv:
            return std::make_unique<CsvWriter>(out, severalFiles);
        case OutputFormat::Json:
            return std::make_unique<JsonWriter>(out);
        case OutputFormat::Tsv:
            break;
    }
    return std::make_unique<TsvWriter>(out, severalFiles);
}

}  // namespace lumrask::cli
