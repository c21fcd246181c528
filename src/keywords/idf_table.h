#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "keywords/word_statistics.h"
#include "platform/file_system.h"

namespace lumrask {

// How rare words are across the documents of a corpus (inverse document frequency), which the
// recommended view weighs keywords by. The built-in table knows the system lexicon's entries by
// their index; a table read from a file knows its words by their text. A word it lacks gets
// fallback(): the lower quartile of the table's positive values, so that a fragment no corpus knows
// (出了, 含了, 可以在) does not rank above the known words that occur as often.
class IdfTable {
  public:
    // The IDF values of the statistics' entries, which must outlive the table.
    explicit IdfTable(const WordStatistics& statistics);
    // jieba's text format: one "word idf" a line, separated by spaces or tabs (blank lines are
    // skipped), in GBK, UTF-8 or UTF-16 as user lexicons are; lines GBK cannot hold are left
    // out. Fails with "Line N of NAME is not "word idf"" when a line has no such two fields, and
    // with "No word and IDF in NAME" when no line is left.
    static IdfTable parse(std::string bytes, const std::string& name);
    static IdfTable loadFile(const std::string& path, FileOrigin origin = FileOrigin::Found);
    // jieba's IDF of the built-in lexicon, loaded on first use.
    static const IdfTable& builtIn();

    // The IDF of a word (GBK), which is entry systemEntry of the system lexicon or, with -1, none.
    double idf(std::string_view word, int64_t systemEntry) const;
    double fallback() const { return fallback_; }
    // The IDF of a word of a user lexicon (GBK): its value in a table read from a file, else the
    // median. The user chose it as a word of their texts, as a fragment no corpus knows is not.
    double userWordIdf(std::string_view word) const;
    // The middle of the table's positive values: what jieba gives a word it lacks, and the
    // least a term the article makes of its own weighs (see NewTerms).
    double median() const { return median_; }
    // Whether the table is that of the statistics' entries, which then give the IDF of an
    // entry (idf() with the entry gives the fallback for none).
    bool isOf(const WordStatistics& statistics) const { return statistics_ == &statistics; }

  private:
    IdfTable() = default;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    const WordStatistics* statistics_ = nullptr;
    std::unordered_map<std::string, double, Hash, std::equal_to<>> byWord_;
    double fallback_ = 0;
    double median_ = 0;
};

}  // namespace lumrask
