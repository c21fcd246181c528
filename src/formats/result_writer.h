#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "extract/result_table.h"
#include "keywords/recommended_keywords.h"

namespace lumrask {

// Writes the ranked results of one or more articles, file by file as they are done. Keywords
// are GBK in the table and UTF-8 in the output. figures, when given, holds the recommended
// view's figures of each keyword of the table, in its order. A file's part of the output is
// made on its own (file() may run on several threads at once), and the parts are put together
// with begin(), before() and end().
class ResultWriter {
  public:
    virtual ~ResultWriter() = default;
    // What comes before the first file's results.
    virtual void begin(std::ostream& out) const { (void)out; }
    // What comes between the files' results; first: no file's results came before this one's.
    virtual std::string_view before(bool first) const {
        (void)first;
        return {};
    }
    virtual void file(std::ostream& out, const std::string& name, const ResultTable& table,
                      std::span<const RecommendedKeyword> figures = {}) const = 0;
    // What ends the output; any: some file's results were written.
    virtual void end(std::ostream& out, bool any) const { (void)out, (void)any; }
};

}  // namespace lumrask
