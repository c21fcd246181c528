#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "extract/matcher.h"
#include "keywords/idf_table.h"
#include "keywords/recommended_keywords.h"
#include "keywords/stop_words.h"

namespace lumrask {

// What the results window's recommended view is made of: an extraction's article and the hits
// each of its lexicons gave (none for a lexicon it did not match), and the folder of the
// program, beside which the user stop list may stand.
struct ExtractionHits {
    std::string article;  // GBK
    std::optional<LexiconHits> system;
    std::optional<LexiconHits> user;
    std::string programFolder;
};

// The user stop list: beside the program, else in the per-user data folder (userDataFolder).
std::string userStopListPath(const std::string& programFolder);

// Adds the words (GBK) to the user stop list (see userStopListPath) as appendStopWords does,
// and takes them out again as takeBackStopWords does. Fail as they do, the operating system's
// reason in the message.
StopListAppend addToUserStopList(const std::string& programFolder,
                                 std::span<const std::string> words);
void takeBackUserStopWords(const StopListAppend& appended);

// The IDF table the user chose for the recommended view, in the user's settings: a file in
// jieba's "word idf" format (as lumrask-cli --make-idf writes from a site's own articles).
// None when no file was chosen: the built-in table. Fails as IdfTable::loadFile does.
std::optional<IdfTable> loadChosenIdf();
// The file chosen, or "" for the built-in table.
QString chosenIdfFile();
void chooseIdfFile(const QString& path);

// The recommended view of the extraction, with the built-in statistics.
// The article's characters, when given, are those read beside the matching.
std::vector<RecommendedKeyword> recommendedView(const ExtractionHits& extraction,
                                                const StopWords& stopWords,
                                                const IdfTable& idf = IdfTable::builtIn(),
                                                const ArticleCharacters* characters = nullptr);

// The recommended view made before its window opens, beside the extraction's own ranking: its
// rows and what they were weighed by, or the error that stopped it, which the window reports
// when it shows the view.
struct PreparedView {
    StopWords stopWords;
    std::optional<IdfTable> idf;
    std::vector<RecommendedKeyword> rows;
    std::exception_ptr failure;
};
// The view of the extraction with the user stop list beside the program (see userStopListPath)
// and the IDF table chosen.
PreparedView prepareRecommendedView(const ExtractionHits& extraction,
                                    const ArticleCharacters* characters = nullptr);

// Whether the results window opens in the recommended view: as the user left it last, kept in
// the user's settings.
bool recommendedViewRemembered();
void rememberRecommendedView(bool recommended);

}  // namespace lumrask
