// The Python module lumrask: the lexicons loaded once, and articles given as str worked on as
// lumrask-cli works on article files, by the same core. The GIL is released while an article is
// matched, so that a process's threads extract side by side.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "extract/matcher.h"
#include "extract/result_table.h"
#include "formats/format_registry.h"
#include "formats/summary_reader.h"
#include "keywords/corpus_summary.h"
#include "keywords/idf_table.h"
#include "keywords/recommended_keywords.h"
#include "keywords/stop_words.h"
#include "lexicon/lexicon_list.h"
#include "lexicon/system_lexicon.h"
#include "lexicon/user_lexicon_file.h"
#include "pipeline/extraction.h"
#include "pipeline/keyword_rows.h"
#include "pipeline/stop_list.h"
#include "platform/file_system.h"
#include "platform/user_data_folder.h"
#include "text/gbk.h"
#include "text/text_decoding.h"

namespace py = pybind11;

namespace lumrask::python {

namespace {

// A keyword of an article as lumrask-cli's json gives it; the keyword in UTF-8.
struct Keyword {
    std::string keyword;
    int32_t count = 0;
    int32_t standalone = 0;
    double density = 0;
    double weight = 0;
    bool isNew = false;
};

Keyword keywordOf(const std::string& gbk, int32_t count, const RecommendedKeyword& f) {
    return {gbkToUtf8(gbk), count, f.standalone, f.density, f.weight, f.isNew};
}

PyTypeObject* keywordType = nullptr;  // lumrask.Keyword

// The rows as a list of lumrask.Keyword.
py::list keywordList(const std::vector<Keyword>& rows) {
    py::list list(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Keyword& k = rows[i];
        py::object row = py::reinterpret_steal<py::object>(PyStructSequence_New(keywordType));
        if (!row) throw py::error_already_set();
        const auto set = [&row](Py_ssize_t field, PyObject* value) {
            if (!value) throw py::error_already_set();
            PyStructSequence_SetItem(row.ptr(), field, value);
        };
        set(0, PyUnicode_DecodeUTF8(k.keyword.data(), static_cast<Py_ssize_t>(k.keyword.size()),
                                    nullptr));
        set(1, PyLong_FromLong(k.count));
        set(2, PyLong_FromLong(k.standalone));
        set(3, PyFloat_FromDouble(k.density));
        set(4, PyFloat_FromDouble(k.weight));
        set(5, PyBool_FromLong(k.isNew));
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), row.release().ptr());
    }
    return list;
}

// A keyword over a corpus, as the json summary gives it.
struct SummaryKeyword {
    std::string keyword;
    int64_t count = 0;
    int64_t standalone = 0;
    int64_t documents = 0;
};

// The article of a str, as lumrask-cli takes a UTF-8 file: GBK with CR LF line ends, a character
// GBK cannot hold as '?'. Anything but a str is refused: bytes would have to be guessed at.
std::string articleOf(const py::handle& text) {
    if (!PyUnicode_Check(text.ptr())) {
        throw py::type_error(std::string("an article is a str, not ") +
                             Py_TYPE(text.ptr())->tp_name);
    }
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!utf8) throw py::error_already_set();
    std::string bytes(utf8, static_cast<size_t>(size));
    const TextReading reading = detectEncoding(bytes, EncodingChoice::Utf8);
    std::string article = articleFileToGbk(std::move(bytes), reading);
    if (article.size() > kMaxFileSize) throwFileTooLarge("the article");
    return article;
}

std::vector<std::string> articlesOf(const py::iterable& texts) {
    std::vector<std::string> articles;
    for (const py::handle text : texts) articles.push_back(articleOf(text));
    return articles;
}

enum class Ranking { Count, Weight };

Ranking rankingOf(const std::string& rank) {
    if (rank == "count") return Ranking::Count;
    if (rank == "weight") return Ranking::Weight;
    throw py::value_error("rank is \"count\" or \"weight\", not \"" + rank + "\"");
}

// The corpus summary of a run: what --summary adds up and --merge-summaries merges.
class Summary {
  public:
    Summary() = default;
    explicit Summary(CorpusSummary summary) : summary_(std::move(summary)) {}

    const CorpusSummary& table() const { return summary_; }
    CorpusSummary& table() { return summary_; }

    // As --summary --format json writes it, every keyword unless top.
    std::string json(size_t top = 0) const {
        std::ostringstream out;
        formatOf(OutputFormat::Json).corpus(out, summary_, top);
        return std::move(out).str();
    }

    // The parts added in their order, as --merge-summaries reads their json: exactly the summary
    // one run over all their articles makes.
    static Summary merged(const std::vector<const Summary*>& parts) {
        Summary all;
        for (size_t i = 0; i < parts.size(); ++i) {
            addSummaryPart(all.summary_, parts[i]->json(), "summary " + std::to_string(i + 1));
        }
        return all;
    }

    std::vector<SummaryKeyword> keywords(size_t top) const {
        std::vector<SummaryKeyword> rows;
        for (const CorpusKeyword* k : summary_.byCount()) {
            if (top != 0 && rows.size() == top) break;
            rows.push_back({gbkToUtf8(k->keyword), k->count, k->standalone, k->documents});
        }
        return rows;
    }

  private:
    CorpusSummary summary_;
};

size_t topOf(const std::optional<size_t>& top) { return top.value_or(0); }

// The lexicons, stop words and IDF table, loaded once, that every article is worked on with.
// Only read after construction, so that threads share it.
class Extractor {
  public:
    Extractor(const std::optional<std::string>& userLexicon,
              const std::optional<std::string>& stopList, bool noStopList,
              const std::optional<std::string>& idf, const std::string& lexicon, bool sideBySide)
        : sideBySide_(sideBySide) {
        if (lexicon != "all" && lexicon != "system" && lexicon != "user") {
            throw py::value_error("lexicon is \"all\", \"system\" or \"user\", not \"" + lexicon +
                                  "\"");
        }
        useSystem_ = lexicon != "user";
        useUser_ = lexicon != "system";
        if (useSystem_) loadSystemLexicon(system_);
        if (useUser_ && userLexicon) loadUserLexiconFile(user_, *userLexicon, FileOrigin::Named);
        // As lumrask-cli takes them: without a stop list named, the user's default one when it
        // exists. A module has no program folder of its own to find one beside (an empty one
        // would be the current folder): the user data folder stands for it.
        const std::string data = userDataFolder();
        stopWords_ = loadStopWords({.file = stopList,
                                    .none = noStopList,
                                    .programFolder = data,
                                    .userDataFolder = data})
                         .words;
        if (idf) idf_.emplace(IdfTable::loadFile(*idf, FileOrigin::Named));
    }

    // The article's keywords as lumrask-cli -f json gives them: the ranked list with each
    // keyword's figures, or the recommended view.
    std::vector<Keyword> extract(const std::string& article, Ranking rank, size_t top,
                                 bool newTerms) const {
        const bool weight = rank == Ranking::Weight;
        std::vector<RecommendedKeyword> figures;
        ResultTable& table = work(article, true, !weight, [&](const ExtractedHits& found) {
            const KeywordModel m = model(newTerms);
            figures = weight ? recommendKeywords(article, found.system, found.user, m, top,
                                                 sideBySide_, found.characters)
                             : keywordFigures(article, found.system, found.user, m, sideBySide_,
                                              found.characters);
        });
        std::vector<Keyword> rows;
        if (weight) {
            for (const RecommendedKeyword& f : figures)
                rows.push_back(keywordOf(f.keyword, f.count, f));
            return rows;
        }
        if (top != 0 && top < static_cast<size_t>(table.used))
            table.used = static_cast<int32_t>(top);
        const std::vector<RecommendedKeyword> aligned = figuresOfTable(table, figures);
        for (int32_t i = 0; i < table.used; ++i) {
            const DotInfo& hit = table.hits[static_cast<size_t>(i)];
            rows.push_back(keywordOf(hit.KeyWord, hit.Count, aligned[static_cast<size_t>(i)]));
        }
        return rows;
    }

    // Adds the article to the summary as --summary does: its keywords each once, with their
    // standalone counts, or without them (0) for the IDF table alone, which needs none.
    void addToSummary(CorpusSummary& summary, const std::string& article, bool standalone,
                      bool newTerms) const {
        std::vector<RecommendedKeyword> figures;
        std::function<void(const ExtractedHits&)> view;
        if (standalone) {
            view = [&](const ExtractedHits& found) {
                figures = keywordFigures(article, found.system, found.user, model(newTerms),
                                         sideBySide_, found.characters);
            };
        }
        const ResultTable& table = work(article, standalone, true, view);
        summary.addDocument(documentKeywords(table, standalone ? &figures : nullptr));
    }

  private:
    KeywordModel model(bool newTerms) const {
        return {WordStatistics::builtIn(), idf_ ? *idf_ : IdfTable::builtIn(), stopWords_,
                newTerms};
    }

    // Matches the article as lumrask-cli does one article, into this thread's tables.
    ResultTable& work(const std::string& article, bool keepHits, bool list,
                      const std::function<void(const ExtractedHits&)>& view) const {
        // Kept from article to article: fresh tables of this size cost their page faults.
        thread_local ResultTable table;
        thread_local LexiconHits hits[2];
        const ExtractionPlan plan{
            .system = useSystem_ ? &system_ : nullptr,
            .user = useUser_ ? &user_ : nullptr,
            .keepHits = keepHits,
            .list = list,
            .sideBySide = sideBySide_,
            .parallelFrom = sideBySide_ ? kParallelFrom : SIZE_MAX,
        };
        extractKeywords(article, plan, table, &hits[0], &hits[1], view);
        return table;
    }

    LexiconList system_;
    LexiconList user_;
    bool useSystem_ = true;
    bool useUser_ = true;
    StopWords stopWords_;
    std::optional<IdfTable> idf_;
    bool sideBySide_ = true;
};

// The summary of the articles, in their order, worked on without the GIL.
Summary summaryOf(const Extractor& extractor, const py::iterable& texts, bool standalone,
                  bool newTerms) {
    const std::vector<std::string> articles = articlesOf(texts);
    Summary summary;
    py::gil_scoped_release unlocked;
    for (const std::string& article : articles) {
        extractor.addToSummary(summary.table(), article, standalone, newTerms);
    }
    return summary;
}

std::string idfText(const Summary& summary) {
    // As --make-idf, which has no table to make of no article.
    if (summary.table().documents() == 0) throw py::value_error("no article for the IDF table");
    return corpusIdfText(summary.table());
}

}  // namespace

}  // namespace lumrask::python

PYBIND11_MODULE(lumrask, m) {
    using namespace lumrask::python;
    namespace l = lumrask;
    m.doc() = "The keywords of Chinese articles, as lumrask-cli finds them.";

    // The core's errors carry their message, the operating system's reason at its end.
    static py::exception<l::Error> error(m, "Error");
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const l::Error& e) {
            error(l::withReasonInMessage(e).what());
        }
    });

    // A named tuple made in C: an article's records are made by the thousand, and a class of
    // pybind11's costs several times the matching of the article to fill.
    static PyStructSequence_Field fields[] = {
        {"keyword", "the keyword"},
        {"count", "its occurrences"},
        {"standalone", "times it is a word of the article's segmentation"},
        {"density", "count x its characters / the article's characters, in percent"},
        {"weight", "standalone x IDF"},
        {"new", "a term of the article's own, that no lexicon holds"},
        {nullptr, nullptr}};
    static PyStructSequence_Desc description = {
        "lumrask.Keyword", "A keyword of an article, as lumrask-cli's json gives it.", fields, 6};
    keywordType = PyStructSequence_NewType(&description);
    if (!keywordType) throw py::error_already_set();
    m.attr("Keyword") =
        py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(keywordType));

    py::class_<SummaryKeyword>(m, "SummaryKeyword", "A keyword over the articles of a corpus.")
        .def_readonly("keyword", &SummaryKeyword::keyword)
        .def_readonly("count", &SummaryKeyword::count)
        .def_readonly("standalone", &SummaryKeyword::standalone)
        .def_readonly("documents", &SummaryKeyword::documents);

    py::class_<Summary>(m, "Summary",
                        "The summary of a corpus's articles; summaries of its parts merge exactly.")
        .def(py::init<>())
        .def_property_readonly("documents", [](const Summary& s) { return s.table().documents(); })
        .def(
            "keywords",
            [](const Summary& s, std::optional<size_t> top) { return s.keywords(topOf(top)); },
            py::arg("top") = py::none(), "Largest total count first, as --summary ranks them.")
        .def(
            "json", [](const Summary& s, std::optional<size_t> top) { return s.json(topOf(top)); },
            py::arg("top") = py::none(), "The summary as --summary --format json writes it.")
        .def_static(
            "from_json",
            [](const std::string& json, const std::string& name) {
                Summary s;
                l::addSummaryPart(s.table(), json, name);
                return s;
            },
            py::arg("json"), py::arg("name") = "summary",
            "A summary read as --merge-summaries reads one.")
        .def("idf", &idfText, "The IDF table as --make-idf writes it.")
        .def("__add__",
             [](const Summary& a, const Summary& b) {
                 return Summary::merged({&a, &b});
             })
        .def("__eq__", [](const Summary& a, const Summary& b) { return a.json() == b.json(); });

    m.def(
        "merge_summaries",
        [](const std::vector<const Summary*>& parts) { return Summary::merged(parts); },
        py::arg("summaries"), "The summaries of a corpus's parts, in its order, as one.");

    py::class_<Extractor>(m, "Extractor",
                          "The lexicons, stop words and IDF table, loaded once for every article.")
        .def(py::init<const std::optional<std::string>&, const std::optional<std::string>&, bool,
                      const std::optional<std::string>&, const std::string&, bool>(),
             py::kw_only(), py::arg("user_lexicon") = py::none(), py::arg("stop_list") = py::none(),
             py::arg("no_stop_list") = false, py::arg("idf") = py::none(),
             py::arg("lexicon") = "all", py::arg("side_by_side") = true)
        .def(
            "extract",
            [](const Extractor& e, const py::object& text, const std::string& rank,
               std::optional<size_t> top, bool newTerms) {
                const std::string article = articleOf(text);
                const Ranking ranking = rankingOf(rank);
                std::vector<Keyword> rows;
                {
                    py::gil_scoped_release unlocked;
                    rows = e.extract(article, ranking, topOf(top), newTerms);
                }
                return keywordList(rows);
            },
            py::arg("text"), py::kw_only(), py::arg("rank") = "count", py::arg("top") = py::none(),
            py::arg("new_terms") = true,
            "The article's keywords, as lumrask-cli --format json --rank RANK --top TOP.")
        .def(
            "summary",
            [](const Extractor& e, const py::iterable& texts, bool newTerms) {
                return summaryOf(e, texts, true, newTerms);
            },
            py::arg("texts"), py::kw_only(), py::arg("new_terms") = true,
            "The summary of the articles, as lumrask-cli --summary.")
        .def(
            "make_idf",
            [](const Extractor& e, const py::iterable& texts) {
                return idfText(summaryOf(e, texts, false, true));
            },
            py::arg("texts"), "The articles' IDF table, as lumrask-cli --make-idf writes it.");
}
