#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli_options.h"
#include "extract/result_table.h"

namespace lumrask::cli {

// Writes the ranked results of one or more articles, file by file as they are done. Keywords
// are GBK in the table and UTF-8 in the output.
class ResultWriter {
  public:
    virtual ~ResultWriter() = default;
    virtual void file(const std::string& name, const ResultTable& table) = 0;
    virtual void finish() {}
};

// severalFiles: the results of each file stand under its name.
std::unique_ptr<ResultWriter> makeResultWriter(OutputFormat format, std::ostream& out,
                                               bool severalFiles);

}  // namespace lumrask::cli
