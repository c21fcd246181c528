// The spreadsheet export of a results grid of 100,000 keywords (100,001 rows, 3 columns)
// through our own Excel into a file, as "导出到Excel" does it. Targets: 2 s median, 150 MB more
// peak memory than before the export.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "formats/xlsx/excel_server.h"
#include "formats/xlsx/grid_export.h"
#include "text/qt_strings.h"

namespace {

// Linux gives ru_maxrss in KiB, so dividing by 1024 makes MiB. It is the process's high-water mark
// and does not fall when memory is freed.
double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each row has its own word and a count that falls by one per row: with 100,000 keywords the first
// gets 100,000 and the last 1.
lumrask::CellGrid resultsGrid(int keywords) {
    lumrask::ResultTable table;
    const std::string word = lumrask::encodeGbk(u"关键词");
    for (int row = 1; row <= keywords; ++row)
        table.append(word + std::to_string(row), keywords + 1 - row);
    lumrask::CellGrid grid(lumrask::kResultsColumns, lumrask::resultsRowCount(table));
    lumrask::fillResultsGrid(grid, table);
    return grid;
}

void BM_ExportResultsToXlsx(benchmark::State& state) {
    const lumrask::CellGrid grid = resultsGrid(static_cast<int>(state.range(0)));
    // The process id keeps runs at the same time out of each other's folder, which is removed
    // whole below.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("lumrask-export-bench-" + std::to_string(::getpid()));
    lumrask::excel::ExcelServerOptions options;
    options.folder = folder.string();
    // Kept in a named local so that it lives until every export of the loop is over.
    const lumrask::excel::ExcelServerRegistration registration(options);
    const std::string title = lumrask::resultsSheetTitle();

    // Read once the grid is built, so that the growth reported leaves out the grid's own memory.
    const double before = peakRssMiB();
    for (auto _ : state) {
        if (lumrask::ExportGridToExcel(grid, title) != 0) state.SkipWithError("export failed");
        // Deleting the exported file is not part of an export, so the clock stands still for it.
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MiB"] = peakRssMiB() - before;
    std::filesystem::remove_all(folder);
}
// One export is one sample. Of the five repetitions only the aggregates are shown, the median
// among them, which the 2 s target is for.
BENCHMARK(BM_ExportResultsToXlsx)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
