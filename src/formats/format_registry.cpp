/*
 * Keeps one constant table of output formats and answers lookups by name or id from it. A null
 * function pointer marks what a format cannot write, so it must be tested before the call.
 */
#include "formats/format_registry.h"

#include "formats/text_formats.h"

namespace lumrask {

namespace {

// The in-process Excel, registered while the grid is exported into it.
int32_t exportWorkbook(const ExportGrid& grid, std::string title, ExportExtent* written,
                       excel::ExcelServerOptions where) {
    // Named so that it lives until the export has returned; an unnamed temporary would be
    // destroyed before the export began.
    const excel::ExcelServerRegistration registration(std::move(where));
    return ExportGridToExcel(grid, std::move(title), written);
}

constexpr Format kFormats[] = {
    {"tsv", OutputFormat::Tsv, makeTsvWriter, writeTsvSummary, nullptr},
    {"csv", OutputFormat::Csv, makeCsvWriter, writeCsvSummary, nullptr},
    {"json", OutputFormat::Json, makeJsonWriter, writeJsonSummary, nullptr},
    {"jsonl", OutputFormat::Jsonl, makeJsonlWriter, nullptr, nullptr},
    {"xlsx", OutputFormat::Xlsx, nullptr, nullptr, exportWorkbook},
    {"idf", OutputFormat::Idf, nullptr, writeIdfTable, nullptr},
};

}  // namespace

std::span<const Format> formats() { return kFormats; }

// The match is exact, case included: "TSV" gives null.
const Format* findFormat(std::string_view name) {
    for (const Format& f : kFormats) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

const Format& formatOf(OutputFormat id) {
    for (const Format& f : kFormats) {
        if (f.id == id) return f;
    }
    return kFormats[0];  // not reached: every id has its entry
}

std::string resultFormatNames() {
    std::string names;
    size_t left = 0;
    // Counts the names still to be written: 3 and 2 after tsv and csv give a comma, 1 after json
    // gives " or ", 0 after jsonl gives nothing.
    for (const Format& f : kFormats) left += f.results != nullptr;
    for (const Format& f : kFormats) {
        if (!f.results) continue;
        names += f.name;
        --left;
        if (left > 1) names += ", ";
        if (left == 1) names += " or ";
    }
    return names;
}

}  // namespace lumrask
