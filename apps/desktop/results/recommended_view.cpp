/*
 * Turns an extraction into recommended keywords, and reads and writes the user's files and
 * settings that this depends on. prepareRecommendedView loads the chosen IDF table and the stop
 * words, then calls recommendedView; a caller that already holds both calls recommendedView
 * directly. Adding stop words returns a record of the change, which must be kept to take them
 * back.
 */
#include "results/recommended_view.h"

#include <QSettings>

#include "base/error.h"
#include "keywords/idf_table.h"
#include "keywords/word_statistics.h"
#include "pipeline/stop_list.h"
#include "platform/file_system.h"
#include "platform/user_data_folder.h"

namespace lumrask {

namespace {

const QString kViewKey = QStringLiteral("Results/RecommendedView");
const QString kIdfKey = QStringLiteral("Results/IdfFile");

}  // namespace

std::string userStopListPath(const std::string& programFolder) {
    return defaultStopListPath(programFolder, userDataFolder(), fileExists);
}

// The user stop list is the user's own file: its errors go to the report with the reason, as
// the export's do.
StopListAppend addToUserStopList(const std::string& programFolder,
                                 std::span<const std::string> words) {
    // The path is worked out at each call, inside the wrapper, so an error in finding it is
    // reported with its reason too.
    return withReasonShown([&] { return appendStopWords(userStopListPath(programFolder), words); });
}

void takeBackUserStopWords(const StopListAppend& appended) {
    withReasonShown([&] { takeBackStopWords(appended); });
}

QString chosenIdfFile() { return QSettings().value(kIdfKey).toString(); }

std::optional<IdfTable> loadChosenIdf() {
    const QString path = chosenIdfFile();
    if (path.isEmpty()) return std::nullopt;
    // A chosen file that fails to load is an error, not a silent return to the built-in table.
    return IdfTable::loadFile(path.toStdString());
}

void chooseIdfFile(const QString& path) { QSettings().setValue(kIdfKey, path); }

std::vector<RecommendedKeyword> recommendedView(const ExtractionHits& extraction,
                                                const StopWords& stopWords, const IdfTable& idf,
                                                const ArticleCharacters* characters) {
    const KeywordModel model{WordStatistics::builtIn(), idf, stopWords};
    // A lexicon that was not matched goes in as a null pointer; the others point into the
    // extraction, which must outlive the call.
    return recommendKeywords(extraction.article, extraction.system ? &*extraction.system : nullptr,
                             extraction.user ? &*extraction.user : nullptr, model, 0, true,
                             characters);
}

PreparedView prepareRecommendedView(const ExtractionHits& extraction,
                                    const ArticleCharacters* characters) {
    PreparedView view;
    try {
        view.idf = loadChosenIdf();
        // The user stop list beside the program or in the data folder, when there is one.
        view.stopWords = withReasonShown([&] {
            return loadStopWords({.file = std::nullopt,
                                  .none = false,
                                  .programFolder = extraction.programFolder,
                                  .userDataFolder = userDataFolder()})
                .words;
        });
        view.rows = recommendedView(extraction, view.stopWords,
                                    view.idf ? *view.idf : IdfTable::builtIn(), characters);
    } catch (...) {
        // The error is kept instead of thrown, so the caller still gets a view. fillRecommended
        // rethrows it before taking the stop words, table or rows, so a half-made view is not
        // shown.
        view.failure = std::current_exception();
    }
    return view;
}

// With nothing stored yet, the answer is false and the count view opens.
bool recommendedViewRemembered() { return QSettings().value(kViewKey, false).toBool(); }

void rememberRecommendedView(bool recommended) { QSettings().setValue(kViewKey, recommended); }

}  // namespace lumrask
