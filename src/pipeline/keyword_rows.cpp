/*
 * Lines the rows of a ranked table up with figures worked out beforehand, through hash maps keyed
 * by keyword text, so that a row costs a lookup instead of a search through the figures.
 */
#include "pipeline/keyword_rows.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace lumrask {

std::vector<RecommendedKeyword> figuresOfTable(const ResultTable& table,
                                               const std::vector<RecommendedKeyword>& figures) {
    std::unordered_map<std::string_view, const RecommendedKeyword*> byText;
    for (const RecommendedKeyword& f : figures) byText.emplace(f.keyword, &f);
    std::vector<RecommendedKeyword> aligned;
    aligned.reserve(static_cast<size_t>(table.used));
    for (int32_t i = 0; i < table.used; ++i) {
        // at() throws std::out_of_range for a text without figures, so in a returned vector entry
        // i belongs to row i.
        aligned.push_back(*byText.at(table.hits[static_cast<size_t>(i)].KeyWord));
    }
    return aligned;
}

std::vector<DocumentKeyword> documentKeywords(const ResultTable& table,
                                              const std::vector<RecommendedKeyword>* figures) {
    std::unordered_map<std::string_view, int32_t> standalone;
    if (figures) {
        for (const RecommendedKeyword& f : *figures) standalone.emplace(f.keyword, f.standalone);
    }
    std::vector<DocumentKeyword> keywords;
    std::unordered_set<std::string_view> seen;
    for (int32_t i = 0; i < table.used; ++i) {
        const DotInfo& hit = table.hits[static_cast<size_t>(i)];
        // A text on several rows keeps its first row's place and count: rows A 3, B 2, A 3 give A
        // 3, B 2.
        if (!seen.insert(hit.KeyWord).second) continue;
        const auto found = standalone.find(hit.KeyWord);
        keywords.push_back({hit.KeyWord, hit.Count, found == standalone.end() ? 0 : found->second});
    }
    return keywords;
}

}  // namespace lumrask
