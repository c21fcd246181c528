#include "keywords/idf_table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "lexicon/user_lexicon_file.h"
#include "platform/file_system.h"

namespace lumrask {

namespace {

// The value `share` of the way up the positive values (0 when there are none). Positive floats
// sort as their bit patterns do, so a histogram of the patterns' high halves finds the bucket
// that holds it in one pass, and only that bucket is searched.
float quantile(std::span<const float> values, double share) {
    std::vector<uint32_t> count(size_t{1} << 16, 0);
    size_t n = 0;
    // Without a branch: nearly half the built-in statistics' values are 0, in no order.
    for (const float v : values) {
        const bool positive = v > 0;
        count[std::bit_cast<uint32_t>(v) >> 16] += positive;
        n += positive;
    }
    if (n == 0) return 0;
    size_t rank = std::min(n - 1, static_cast<size_t>(static_cast<double>(n) * share));
    uint32_t bucket = 0;
    for (; rank >= count[bucket]; ++bucket) rank -= count[bucket];
    std::vector<float> inBucket;
    inBucket.reserve(count[bucket]);
    for (const float v : values) {
        if (std::bit_cast<uint32_t>(v) >> 16 == bucket && v > 0) inBucket.push_back(v);
    }
    std::nth_element(inBucket.begin(), inBucket.begin() + static_cast<std::ptrdiff_t>(rank),
                     inBucket.end());
    return inBucket[rank];
}

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

IdfTable::IdfTable(const WordStatistics& statistics)
    : statistics_(&statistics),
      fallback_(quantile(statistics.entryIdfs(), 0.25)),
      median_(quantile(statistics.entryIdfs(), 0.5)) {}

IdfTable IdfTable::parse(std::string bytes, const std::string& name) {
    LexiconList lines = LexiconList::unindexed();
    loadUserLexiconText(lines, std::move(bytes));
    IdfTable table;
    std::vector<float> values;
    values.reserve(static_cast<size_t>(lines.count()));
    for (int32_t i = 0; i < lines.count(); ++i) {
        // GBK trail bytes are never blanks, so the fields split on bytes.
        std::string_view line = lines.entry(i);
        while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        const size_t blank = line.find_last_of(" \t");
        double idf = 0;
        const char* end = line.data() + line.size();
        if (blank == std::string_view::npos ||
            std::from_chars(line.data() + blank + 1, end, idf).ptr != end || !std::isfinite(idf) ||
            idf < 0) {
            throwInvalidIdfLine(name, static_cast<size_t>(i) + 1);
        }
        std::string_view word = line.substr(0, blank);
        while (!word.empty() && isBlank(word.back())) word.remove_suffix(1);
        table.byWord_.insert_or_assign(std::string(word), idf);
        values.push_back(static_cast<float>(idf));
    }
    // Every word would weigh 0, the fallback too: a wrong file rather than a table.
    if (values.empty()) throwNoIdfWords(name);
    table.fallback_ = quantile(values, 0.25);
    table.median_ = quantile(values, 0.5);
    return table;
}

IdfTable IdfTable::loadFile(const std::string& path, FileOrigin origin) {
    return parse(readWholeFile(path, origin), path);
}

const IdfTable& IdfTable::builtIn() {
    static const IdfTable table(WordStatistics::builtIn());
    return table;
}

double IdfTable::idf(std::string_view word, int64_t systemEntry) const {
    if (statistics_) {
        if (systemEntry < 0 || static_cast<uint64_t>(systemEntry) >= statistics_->entryCount())
            return fallback_;
        const float idf = statistics_->entryIdf(static_cast<uint32_t>(systemEntry));
        return idf > 0 ? idf : fallback_;
    }
    const auto it = byWord_.find(word);
    return it == byWord_.end() ? fallback_ : it->second;
}

double IdfTable::userWordIdf(std::string_view word) const {
    const auto it = byWord_.find(word);
    return it == byWord_.end() ? median_ : it->second;
}

}  // namespace lumrask
