#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "formats/result_writer.h"
#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/grid_export.h"
#include "keywords/corpus_summary.h"

namespace lumrask {

enum class OutputFormat { Tsv, Csv, Json, Jsonl, Xlsx, Idf };

// A format the programs write, by name: what it can write. A new format is an entry of the
// registry, and both programs find it there.
struct Format {
    std::string_view name;  // as the command line names it
    OutputFormat id;
    // The writer of each article's results (see text_formats.h); null: the format has none.
    std::unique_ptr<ResultWriter> (*results)(bool severalFiles, bool figureColumns);
    // Writes a table over a corpus, its first `top` rows unless top is 0; null: none.
    void (*corpus)(std::ostream& out, const CorpusSummary& summary, size_t top);
    // Writes a grid into a workbook where the options say, as ExportGridToExcel returns; null:
    // none.
    int32_t (*workbook)(const ExportGrid& grid, std::string title, ExportExtent* written,
                        excel::ExcelServerOptions where);
};

// Every format, the text formats of each article's results first.
std::span<const Format> formats();
// The format of that name; null when there is none.
const Format* findFormat(std::string_view name);
const Format& formatOf(OutputFormat id);
// The names of the formats that write each article's results: "tsv, csv, json or jsonl".
std::string resultFormatNames();

}  // namespace lumrask
