#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumrask {

// A keyword of one article, as a corpus summary takes it: each text once.
struct DocumentKeyword {
    std::string keyword;  // GBK
    int32_t count = 0;
    int32_t standalone = 0;
};

// A keyword over the articles of a corpus.
struct CorpusKeyword {
    std::string keyword;  // GBK
    int64_t count = 0;
    int64_t standalone = 0;
    int64_t documents = 0;  // the articles it occurs in
    size_t first = 0;       // its place in the order the keywords were first seen
};

// Adds up the keywords of a corpus's articles, given one article after another.
class CorpusSummary {
  public:
    // One article's keywords, each text once, in the order of its results.
    void addDocument(std::span<const DocumentKeyword> keywords);

    int64_t documents() const { return documents_; }
    size_t keywordCount() const { return keywords_.size(); }  // each text once
    // Largest total count first, equal ones in the order first seen. The keywords stay in the
    // summary: a corpus's table is the one big thing kept, and is not copied.
    std::vector<const CorpusKeyword*> byCount() const;
    // In most articles first, equal ones in the order first seen.
    std::vector<const CorpusKeyword*> byDocuments() const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    std::vector<CorpusKeyword> keywords_;  // in the order first seen
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> places_;
    int64_t documents_ = 0;
};

// The IDF of a word occurring in `documents` of the corpus's `total` articles, as jieba's
// idf.txt has it: ln(total / documents), without smoothing (its values are ln(N / df) for one N).
double corpusIdf(int64_t total, int64_t documents);

// The corpus's IDF table in jieba's format: "word idf" lines in UTF-8, by document frequency
// as byDocuments() orders them, each idf with 12 significant digits, as jieba's file writes it.
std::string corpusIdfText(const CorpusSummary& summary);

}  // namespace lumrask
