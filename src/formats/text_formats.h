#pragma once

#include <cstddef>
#include <memory>
#include <ostream>

#include "formats/result_writer.h"
#include "formats/xlsx/grid_export.h"
#include "keywords/corpus_summary.h"

namespace lumrask {

// The text formats' writers, as the format registry lists them (formats/format_registry.h).

// Each article's results. severalFiles: the results of each file stand under its name.
// figureColumns: tsv and csv give the figures after the count (json and jsonl give them
// whenever they are there).
std::unique_ptr<ResultWriter> makeTsvWriter(bool severalFiles, bool figureColumns);
std::unique_ptr<ResultWriter> makeCsvWriter(bool severalFiles, bool figureColumns);
std::unique_ptr<ResultWriter> makeJsonWriter(bool severalFiles, bool figureColumns);
std::unique_ptr<ResultWriter> makeJsonlWriter(bool severalFiles, bool figureColumns);

// A grid's cells (GBK) as CSV, by the csv writer's rules: UTF-8 with a byte order mark, CR LF,
// a field quoted when it must be and a text a spreadsheet would run guarded. For the desktop's
// grids, as they stand.
void writeCsvGrid(std::ostream& out, const ExportGrid& grid);

// The corpus summary's table, its first `top` rows unless top is 0.
void writeTsvSummary(std::ostream& out, const CorpusSummary& summary, size_t top);
void writeCsvSummary(std::ostream& out, const CorpusSummary& summary, size_t top);
void writeJsonSummary(std::ostream& out, const CorpusSummary& summary, size_t top);
// The corpus's IDF table in jieba's format (corpusIdfText); every word, whatever top is.
void writeIdfTable(std::ostream& out, const CorpusSummary& summary, size_t top);

}  // namespace lumrask
