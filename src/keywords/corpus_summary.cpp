/*
 * Adds up keyword totals article by article and writes them out as an IDF table. The totals sit in
 * a vector, found through a map from text to index. The rankings return pointers into that vector,
 * so adding another article may leave them dangling.
 */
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
            // The size before the push_back below is the index the new keyword will get, so the
            // map entry has to be made first.
            place = places_.emplace(std::string(k.keyword), keywords_.size()).first;
            keywords_.push_back({std::string(k.keyword), 0, 0, 0, keywords_.size()});
        }
        CorpusKeyword& total = keywords_[place->second];
        total.count += k.count;
        total.standalone += k.standalone;
        // Goes up once per span element, so a text repeated within one call would count as two
        // articles.
        ++total.documents;
    }
}

namespace {

// The keywords in the order first seen, stably sorted so that `before` comes first.
template <typename Before>
std::vector<const CorpusKeyword*> ranked(const std::vector<CorpusKeyword>& keywords,
                                         Before before) {
    std::vector<const CorpusKeyword*> order;
    order.reserve(keywords.size());
    for (const CorpusKeyword& k : keywords) order.push_back(&k);
    std::stable_sort(
        order.begin(), order.end(),
        [&](const CorpusKeyword* a, const CorpusKeyword* b) { return before(*a, *b); });
    return order;
}

}  // namespace

std::vector<const CorpusKeyword*> CorpusSummary::byCount() const {
    return ranked(keywords_,
                  [](const CorpusKeyword& a, const CorpusKeyword& b) { return a.count > b.count; });
}

std::vector<const CorpusKeyword*> CorpusSummary::byDocuments() const {
    return ranked(keywords_, [](const CorpusKeyword& a, const CorpusKeyword& b) {
        return a.documents > b.documents;
    });
}

// Needs documents above 0. A word in all articles gets ln(1) = 0; one in 10 of 1000 gets ln(100),
// about 4.6.
double corpusIdf(int64_t total, int64_t documents) {
    return std::log(static_cast<double>(total) / static_cast<double>(documents));
}

std::string corpusIdfText(const CorpusSummary& summary) {
    std::string text;
    for (const CorpusKeyword* k : summary.byDocuments()) {
        char idf[32];
        std::snprintf(idf, sizeof idf, "%.12g", corpusIdf(summary.documents(), k->documents));
        text += gbkToUtf8(k->keyword);
        text += ' ';
        text += idf;
        text += '\n';
    }
    return text;
}

}  // namespace lumrask
