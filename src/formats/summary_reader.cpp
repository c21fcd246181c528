#include "formats/summary_reader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "text/qt_strings.h"

namespace lumrask {

namespace {

// A keyword of a part, with its place in the part's order first seen. What is left of its counts
// goes into the articles it is given in.
struct PartKeyword {
    std::string keyword;  // GBK
    int64_t count = 0;
    int64_t standalone = 0;
    int64_t documents = 0;
    int64_t first = 0;
};

// A whole number of at least `least`; JSON numbers are doubles, exact up to 2^53.
int64_t wholeNumber(const QJsonObject& object, const char* member, int64_t least,
                    const std::string& name) {
    const QJsonValue value = object.value(QLatin1String(member));
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < static_cast<double>(least) ||
        number > 9007199254740992.0) {
        throwNotASummary(name, std::string("\"") + member + "\" is not a whole number of " +
                                   std::to_string(least) + " or more");
    }
    return static_cast<int64_t>(number);
}

PartKeyword partKeyword(const QJsonValue& value, int64_t documents, const std::string& name) {
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value(QLatin1String("keyword"));
    if (!value.isObject() || !text.isString()) throwNotASummary(name, "a keyword without its text");
    bool lossy = false;
    PartKeyword k;
    k.keyword = encodeGbk(text.toString(), &lossy);
    const std::string shown = text.toString().toStdString();
    if (lossy) throwNotASummary(name, "the keyword " + shown + " is not GBK");
    k.count = wholeNumber(object, "count", 0, name);
    k.standalone = wholeNumber(object, "standalone", 0, name);
    k.documents = wholeNumber(object, "documents", 1, name);
    k.first = wholeNumber(object, "first", 0, name);
    // An article's table holds fewer than 2^31 hits of a keyword.
    if (k.documents > documents || std::max(k.count, k.standalone) > k.documents * INT32_MAX) {
        throwNotASummary(name, "the keyword " + shown + " has more articles or hits than the part");
    }
    return k;
}

// What an article of the part takes of what is left of a count.
int32_t take(int64_t& left) {
    const auto taken = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    left -= taken;
    return taken;
}

}  // namespace

// The part goes in as articles the summary takes: the first holds every keyword of the part, in
// its order first seen, with its counts, and each keyword occurs in as many of the part's
// articles as it did. The totals, the document frequencies and the order first seen come out
// as from the part's own articles.
void addSummaryPart(CorpusSummary& summary, std::string_view json, const std::string& name) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (document.isNull()) throwNotASummary(name, error.errorString().toStdString());
    const QJsonObject top = document.object();
    const QJsonValue keywords = top.value(QLatin1String("keywords"));
    if (!document.isObject() || !keywords.isArray()) {
        throwNotASummary(name, "no \"keywords\" array");
    }
    const int64_t documents = wholeNumber(top, "documents", 0, name);
    std::vector<PartKeyword> part;
    for (const QJsonValue& k : keywords.toArray()) part.push_back(partKeyword(k, documents, name));
    std::sort(part.begin(), part.end(),
              [](const PartKeyword& a, const PartKeyword& b) { return a.first < b.first; });
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i].first != static_cast<int64_t>(i)) {
            throwNotASummary(name, "its \"first\" numbers are not 0 to " +
                                       std::to_string(part.size()) + " - 1, each once");
        }
    }

    // The first article holds every keyword in the part's order first seen; the others, in the
    // order of their document frequencies, those in as many articles.
    std::vector<DocumentKeyword> article(part.size());
    for (int64_t d = 1; d <= documents; ++d) {
        if (d == 2) {
            std::stable_sort(part.begin(), part.end(),
                             [](const PartKeyword& a, const PartKeyword& b) {
                                 return a.documents > b.documents;
                             });
        }
        while (!article.empty() && part[article.size() - 1].documents < d) article.pop_back();
        for (size_t i = 0; i < article.size(); ++i) {
            if (d <= 2) article[i].keyword = part[i].keyword;  // the order changed after the first
            article[i].count = take(part[i].count);
            article[i].standalone = take(part[i].standalone);
        }
        summary.addDocument(article);
    }
}

}  // namespace lumrask
