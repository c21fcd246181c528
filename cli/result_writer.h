#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "cli_options.h"
#include "extract/result_table.h"
#include "keywords/recommended_keywords.h"

namespace lumrask::cli {

// Writes the ranked results of one or more articles, file by file as they are done. Keywords
// are GBK in the table and UTF-8 in the output. figures, when given, holds the recommended
// view's figures of each keyword of the table, in its order.
class ResultWriter {
  public:
    virtual ~ResultWriter() = default;
    virtual void file(const std::string& name, const ResultTable& table,
                      std::span<const RecommendedKeyword> figures = {}) = 0;
    virtual void finish() {}
};

// severalFiles: the results of each file stand under its name. figureColumns: tsv and csv
// give the figures after the count (json gives them whenever they are there).
std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, std::ostream& out,
                                               bool severalFiles, bool figureColumns = false);

}  // namespace lumrask::cli
