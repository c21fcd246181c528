#include "keywords/corpus_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/gbk.h"

namespace lumrask {

void CorpusSummary::addDocument(std::span<const DocumentKeyword> keywords) {
    ++documents_;
    for (const DocumentKeyword& k : keywords) {
        auto place = places_.find(k.keyword);
        if (place == places_.end()) {
            place = places_.emplace(std::string(k.keyword), keywords_.size()).first;
            keywords_.push_back({std::string(k.keyword), 0, 0, 0, keywords_.size()});
        }
        CorpusKeyword& total = keywords_[place->second];
        total.count += k.count;
        total.standalone += k.standalone;
        ++total.documents;
    }
}

std::vector<CorpusKeyword> CorpusSummary::byCount() const {
    std::vector<CorpusKeyword> ranked = keywords_;
    std::stable_sort(
        ranked.begin(), ranked.end(),
        [](const CorpusKeyword& a, const CorpusKeyword& b) { return a.count > b.count; });
    return ranked;
}

std::vector<CorpusKeyword> CorpusSummary::byDocuments() const {
    std::vector<CorpusKeyword> ranked = keywords_;
    std::stable_sort(
        ranked.begin(), ranked.end(),
        [](const CorpusKeyword& a, const CorpusKeyword& b) { return a.documents > b.documents; });
    return ranked;
}

double corpusIdf(int64_t total, int64_t documents) {
    return std::log(static_cast<double>(total) / static_cast<double>(documents));
}

std::string corpusIdfText(const CorpusSummary& summary) {
    std::string text;
    for (const CorpusKeyword& k : summary.byDocuments()) {
        char idf[32];
        std::snprintf(idf, sizeof idf, "%.12g", corpusIdf(summary.documents(), k.documents));
        text += gbkToUtf8(k.keyword);
        text += ' ';
        text += idf;
        text += '\n';
    }
    return text;
}

}  // namespace lumrask
