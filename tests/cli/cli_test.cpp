// lumrask-cli run in-process, with a small system lexicon of its own, output compared exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli_app.h"
#include "support/temp_dir_test.h"

namespace lumrask::cli {
namespace {

// GBK and UTF-8 forms of the words used here.
const std::string kBeijingGbk = "\xB1\xB1\xBE\xA9";       // 北京
const std::string kBeijing = "\xE5\x8C\x97\xE4\xBA\xAC";  // 北京
const std::string kTianGbk = "\xCC\xEC";                  // 天
const std::string kTian = "\xE5\xA4\xA9";                 // 天

class Cli : public testing_support::TempDirTest {
  protected:
    int run(std::vector<std::string> args, const std::string& input = "") {
        out_.str("");
        err_.str("");
        const CliEnvironment env{(dir_ / "lumrask-cli").string(),
                                 [this](LexiconList& list) { list.loadFromText(systemLexicon_); },
                                 [&input] { return input; },
                                 out_,
                                 err_,
                                 userData_};
        return runCli(args, env);
    }

    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }

    std::string systemLexicon_ = "ab\r\n" + kBeijingGbk + "\r\nb\r\n";
    std::string userData_;  // the per-user data folder
    std::ostringstream out_, err_;
};

TEST_F(Cli, RanksTheHitsOfBothLexiconsAsTsv) {
    write("lumrask.KeyWords", "b\r\nzz\r\n" + kTianGbk + "\r\n");  // the default user lexicon
    const std::string article = write("a.txt", kBeijing + "abab" + kTian + "\n" + kBeijing + "b");
    EXPECT_EQ(run({article}), 0) << err();
    EXPECT_EQ(out(), "b\t3\nb\t3\nab\t2\n" + kBeijing + "\t2\n" + kTian + "\t1\n");
    EXPECT_EQ(err(), "");
}

TEST_F(Cli, ChoosesTheLexicons) {
    const std::string user = write("user.txt", "b\n" + kTian + "\n");
    const std::string article = write("a.txt", "abb" + kTian);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {{"--lexicon", "system", "-u", user, article}, "b\t2\nab\t1\n"},
             {{"--lexicon=user", "--user-lexicon=" + user, article}, "b\t2\n" + kTian + "\t1\n"},
             {{"-l", "all", "-u", user, article}, "b\t2\nb\t2\nab\t1\n" + kTian + "\t1\n"},
             {{"--lexicon", "user", article}, ""},  // no default user lexicon beside the tool
         }) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(run(c.args), 0) << err();
        EXPECT_EQ(out(), c.out);
    }
}

TEST_F(Cli, ReadsStandardInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        EXPECT_EQ(run(args, "ab"), 0);
        EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    }
}

TEST_F(Cli, WritesCsvThatSpreadsheetsOpen) {
    systemLexicon_ = "a,b\r\n\"q\"\r\n" + kBeijingGbk + "\r\n";
    const std::string article = write("a.txt", "a,b \"q\"" + kBeijing);
    EXPECT_EQ(run({"--format", "csv", "--lexicon", "system", article}), 0);
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,\xE6\x95\xB0\xE9\x87\x8F\r\n"
              "\"a,b\",1\r\n\"\"\"q\"\"\",1\r\n" +
                  kBeijing + ",1\r\n");
}

TEST_F(Cli, WritesJson) {
    systemLexicon_ = "a\"\\\r\nb\r\n";
    const std::string article = write("x.txt", "a\"\\bb");
    EXPECT_EQ(run({"-f", "json", "-l", "system", article}), 0);
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  article +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"b\", \"count\": 2, \"standalone\": 0, \"density\": "
                  "40.000, \"weight\": 0.00},\n"
                  "    {\"keyword\": \"a\\\"\\\\\", \"count\": 1, \"standalone\": 1, "
                  "\"density\": 60.000, \"weight\": 10.72}\n"
                  "  ]}\n]}\n");
}

// A cell's text from the shared strings of a workbook as Excel reads it: "_xHHHH_" is the
// character U+HHHH (openpyxl leaves those forms as they stand).
std::vector<std::string> excelStrings(const std::string& workbook, const std::string& dir) {
    const std::string script = dir + "/excel_strings.py";
    std::ofstream(script) << "import json, re, sys, zipfile\n"
                             "import xml.etree.ElementTree as ET\n"
                             "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                             "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("
                             "'xl/sharedStrings.xml'))\n"
                             "texts = [''.join(t.text or '' for t in si.iter(ns + 't'))"
                             " for si in root.iter(ns + 'si')]\n"
                             "json.dump([re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m[1], "
                             "16)), t) for t in texts], sys.stdout)\n";
    FILE* pipe = ::popen(("/usr/bin/python3 '" + script + "' '" + workbook + "'").c_str(), "r");
    std::string json;
    char chunk[4096];
    size_t got;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0) json.append(chunk, got);
    if (pipe) ::pclose(pipe);
    std::vector<std::string> strings;
    for (const QJsonValue v : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        strings.push_back(v.toString().toStdString());
    }
    return strings;
}

QJsonArray workbookRows(const std::string& path, const QString& sheet = QStringLiteral("文件明细"));

// Keywords that a format could take for something else: formulas in a spreadsheet, field and
// line ends in TSV, escapes in JSON and in the workbook's XML. Each comes back as it is.
TEST_F(Cli, EscapesEachKeywordForItsFormat) {
    struct Case {
        std::string keyword;  // ASCII: the same in GBK and UTF-8
        std::string tsv;
        std::string csv;
        std::string json;
    };
    for (const Case& c : std::vector<Case>{
             {"ab", "ab", "ab", "\"ab\""},
             {"=1+2", "=1+2", "\"'=1+2\"", "\"=1+2\""},
             {"+1", "+1", "\"'+1\"", "\"+1\""},
             {"-1", "-1", "\"'-1\"", "\"-1\""},
             {"@SUM(A1)", "@SUM(A1)", "\"'@SUM(A1)\"", "\"@SUM(A1)\""},
             {"\t=1", "\\t=1", "\"'\t=1\"", "\"\\t=1\""},
             {"a=1,\"b\"", "a=1,\"b\"", "\"a=1,\"\"b\"\"\"", "\"a=1,\\\"b\\\"\""},
             {"a\tb", "a\\tb", "a\tb", "\"a\\tb\""},
             {"a\\tb", "a\\\\tb", "a\\tb", "\"a\\\\tb\""},
             {"\x01\x1F\x7F", "\x01\x1F\x7F", "\x01\x1F\x7F", "\"\\u0001\\u001f\\u007f\""},
             {"_x0041_", "_x0041_", "_x0041_", "\"_x0041_\""},
             {"_x0041_x0042_", "_x0041_x0042_", "_x0041_x0042_", "\"_x0041_x0042_\""},
             {"_x0041\x01", "_x0041\x01", "_x0041\x01", "\"_x0041\\u0001\""},
         }) {
        SCOPED_TRACE(c.keyword);
        systemLexicon_ = c.keyword + "\r\n";
        const std::string article = write("a.txt", c.keyword);
        EXPECT_EQ(run({"-l", "system", article}), 0) << err();
        EXPECT_EQ(out(), c.tsv + "\t1\n");
        EXPECT_EQ(run({"-l", "system", "-f", "csv", article}), 0);
        EXPECT_EQ(out().substr(out().find("\r\n") + 2), c.csv + ",1\r\n");
        EXPECT_EQ(run({"-l", "system", "-f", "json", article}), 0);
        EXPECT_NE(out().find("{\"keyword\": " + c.json + ", \"count\": 1, "), std::string::npos)
            << out();
        QJsonParseError error;
        QJsonDocument::fromJson(QByteArray::fromStdString(out()), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);

        std::filesystem::remove(path("out.xlsx"));
        EXPECT_EQ(run({"-l", "system", "--xlsx", path("out.xlsx"), article}), 0) << err();
        const std::vector<std::string> strings = excelStrings(path("out.xlsx"), dir_.string());
        EXPECT_NE(std::find(strings.begin(), strings.end(), c.keyword), strings.end());
        if (c.keyword.find('\x01') == std::string::npos) {  // openpyxl keeps "_x0001_" as it is
            EXPECT_EQ(workbookRows(path("out.xlsx"))[1].toArray()[1].toString().toStdString(),
                      c.keyword);
        }
    }
}

// Lines and fields stay whole whatever the names hold; JSON stays valid for names that are not
// UTF-8, which keep their bytes beside.
TEST_F(Cli, EscapesFileNamesForEachFormat) {
    const std::string odd = write("a\tb\nc\xFF.txt", "ab");
    const std::string other = write("=b.txt", "");
    EXPECT_EQ(run({"-l", "system", odd, other}), 0);
    EXPECT_EQ(out(), "==> " + dir_.string() + "/a\\tb\\nc\xFF.txt <==\nab\t1\nb\t1\n\n==> " +
                         other + " <==\n");

    EXPECT_EQ(run({"-l", "system", "-f", "json", odd}), 0);
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(out()));
    ASSERT_TRUE(json.isObject()) << out();
    const QJsonObject file = json["files"][0].toObject();
    EXPECT_EQ(file["file"].toString().toStdString(),
              dir_.string() + "/a\tb\nc\xEF\xBF\xBD.txt");  // U+FFFD for the byte 0xFF
    EXPECT_EQ(QByteArray::fromBase64(file["file_bytes"].toString().toLatin1()).toStdString(), odd);

    EXPECT_EQ(run({"-l", "system", "-f", "json", other}), 0);
    EXPECT_EQ(out().find("file_bytes"), std::string::npos);
}

// The recommended view of a user lexicon's keywords: user entries weigh as common words and,
// unknown to the built-in IDF, as its lower quartile (10.72). 可以 is a built-in stop word; 天
// is never a word, less probable than the character; "Debian" is found once by the lexicon,
// which keeps the Latin term Debian from repeating it; APT is a Latin term found twice.
class CliRecommended : public Cli {
  protected:
    std::vector<std::string> args(std::vector<std::string> more) {
        std::vector<std::string> all{"-l", "user", "-u", lexicon_, "--rank", "weight"};
        all.insert(all.end(), more.begin(), more.end());
        all.push_back(article_);
        return all;
    }

    void SetUp() override {
        Cli::SetUp();
        lexicon_ = write("user.txt", "北京\n天\n天气\nDebian\n可以\n");
        article_ = write("a.txt", "北京天北京。Debian和debian，天气可以。北京APT apt\n");
    }

    std::string lexicon_;
    std::string article_;
};

TEST_F(CliRecommended, RanksByWeightInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {{},
              "北京\t3\t3\t18.182\t32.17\nAPT\t2\t2\t18.182\t21.45\n天气\t1\t1\t6.061\t10.72\n"
              "Debian\t1\t1\t18.182\t10.72\n"},
             {{"-f", "csv"},
              "\xEF\xBB\xBF关键词,数量,独立,密度,权重\r\n北京,3,3,18.182,32.17\r\nAPT,2,2,18.182,"
              "21.45\r\n天气,1,1,6.061,10.72\r\nDebian,1,1,18.182,10.72\r\n"},
             {{"-f", "json", "--top", "2"},
              "{\"files\": [\n  {\"file\": \"" + article_ +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"北京\", \"count\": 3, \"standalone\": 3, \"density\": "
                  "18.182, \"weight\": 32.17},\n"
                  "    {\"keyword\": \"APT\", \"count\": 2, \"standalone\": 2, \"density\": "
                  "18.182, \"weight\": 21.45}\n  ]}\n]}\n"},
             {{"--top=1"}, "北京\t3\t3\t18.182\t32.17\n"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(args(c.args)), 0) << err();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
}

// The count ranking is the spec'd list, stop words and fragments included; json adds the
// figures, merged by text, and --top cuts it.
TEST_F(CliRecommended, TheCountRankingKeepsItsListAndJsonAddsTheFigures) {
    EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "--top", "2", article_}), 0) << err();
    EXPECT_EQ(out(), "北京\t3\n天\t2\n");
    EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "-f", "json", "--top", "3", article_}), 0);
    EXPECT_EQ(out(), "{\"files\": [\n  {\"file\": \"" + article_ +
                         "\", \"total\": 3, \"keywords\": [\n"
                         "    {\"keyword\": \"北京\", \"count\": 3, \"standalone\": 3, "
                         "\"density\": 18.182, \"weight\": 32.17},\n"
                         "    {\"keyword\": \"天\", \"count\": 2, \"standalone\": 0, "
                         "\"density\": 6.061, \"weight\": 0.00},\n"
                         "    {\"keyword\": \"天气\", \"count\": 1, \"standalone\": 1, "
                         "\"density\": 6.061, \"weight\": 10.72}\n  ]}\n]}\n");
}

TEST_F(CliRecommended, TakesTheStopListAskedFor) {
    const std::string beijing = "北京\t3\t3\t18.182\t32.17\n", apt = "APT\t2\t2\t18.182\t21.45\n",
                      weather = "天气\t1\t1\t6.061\t10.72\n",
                      debian = "Debian\t1\t1\t18.182\t10.72\n";
    const std::string utf16(
        "\xFF\xFE"
        "a\0p\0t\0\n\0",
        10);  // "apt", UTF-16LE
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path under the folder, text
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {"beside the program",
              {{"lumrask.StopWords", "北京\r\n"}},
              {},
              apt + weather + debian},
             {"in the data folder, GBK",
              {{"data/lumrask.StopWords", kBeijingGbk}},
              {},
              apt + weather + debian},
             {"beside the program first",
              {{"lumrask.StopWords", "天气"}, {"data/lumrask.StopWords", "北京"}},
              {},
              beijing + apt + debian},
             {"named, in another case, UTF-16",
              {{"lumrask.StopWords", "北京"}, {"mine.txt", utf16}},
              {"--stop-list", "mine.txt"},
              beijing + weather + debian},
             {"none, not even the built-in one",
              {{"lumrask.StopWords", "北京"}},
              {"--no-stop-list"},
              beijing + apt + weather + debian + "可以\t1\t1\t6.061\t10.72\n"},
         }) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::remove(dir_ / "lumrask.StopWords");
        std::filesystem::create_directories(dir_ / "data");
        for (const auto& [name, text] : c.files) write(name, text);
        userData_ = (dir_ / "data").string();
        std::vector<std::string> more = c.args;
        if (!more.empty() && more[0] == "--stop-list") more[1] = path(more[1]);
        EXPECT_EQ(run(args(more)), 0) << err();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
}

TEST_F(CliRecommended, AStopListThatCannotBeReadStopsTheRun) {
    const std::string missing = path("none.txt");
    EXPECT_EQ(run(args({"--stop-list", missing})), 1);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing + ": No such file or directory\n");

    const std::string lossy = write("lossy.txt", "\xF0\x9F\x98\x80\nAPT\n");
    EXPECT_EQ(run(args({"--stop-list", lossy, "--top", "2"})), 0);
    EXPECT_EQ(out(), "北京\t3\t3\t18.182\t32.17\n天气\t1\t1\t6.061\t10.72\n");
    EXPECT_EQ(err(), "lumrask-cli: " + lossy +
                         ": left out 1 line holding characters that GBK cannot hold (the first "
                         "is line 1)\n");
}

TEST_F(Cli, PutsTheResultsOfSeveralFilesUnderTheirNames) {
    const std::string first = write("1.txt", "ab");
    const std::string second = write("2.txt", "zz");
    EXPECT_EQ(run({"-l", "system", first, second}), 0);
    EXPECT_EQ(out(), "==> " + first + " <==\nab\t1\nb\t1\n\n==> " + second + " <==\n");

    EXPECT_EQ(run({"-l", "system", "-f", "csv", first, second}), 0);
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE6\x96\x87\xE4\xBB\xB6,\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,"
              "\xE6\x95\xB0\xE9\x87\x8F\r\n" +
                  first + ",ab,1\r\n" + first + ",b,1\r\n");

    EXPECT_EQ(run({"-l", "system", "-f", "json", first, second}), 0);
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  first +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"ab\", \"count\": 1, \"standalone\": 1, \"density\": "
                  "100.000, \"weight\": 10.72},\n"
                  "    {\"keyword\": \"b\", \"count\": 1, \"standalone\": 0, \"density\": "
                  "50.000, \"weight\": 0.00}\n"
                  "  ]},\n"
                  "  {\"file\": \"" +
                  second + "\", \"total\": 0, \"keywords\": []}\n]}\n");
}

TEST_F(Cli, NamesEachFileItCannotReadAndGoesOn) {
    const std::string good = write("good.txt", "ab");
    const std::string missing = (dir_ / "missing.txt").string();
    EXPECT_EQ(run({"-l", "system", missing, dir_.string(), good}), 1);
    EXPECT_EQ(out(), "==> " + good + " <==\nab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing +
                         ": No such file or directory\n"
                         "lumrask-cli: Cannot open file " +
                         dir_.string() + ": Is a directory\n");
}

TEST_F(Cli, AUserLexiconThatCannotBeOpenedIsAnError) {
    const std::string article = write("a.txt", "ab");
    const std::string missing = (dir_ / "none.KeyWords").string();
    EXPECT_EQ(run({"-u", missing, article}), 1);
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing + ": No such file or directory\n");
}

TEST_F(Cli, SaysWhichUserLexiconLinesGbkCannotHold) {
    const std::string user = write("u.txt", "b\n\xF0\x9F\x98\x80\nab\n\xE0\xB8\x81\n");
    const std::string article = write("a.txt", "ab");
    EXPECT_EQ(run({"-l", "user", "-u", user, article}), 0);
    EXPECT_EQ(out(), "b\t1\nab\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: " + user +
                         ": left out 2 lines holding characters that GBK cannot hold (the first is "
                         "line 2)\n");
}

std::string utf16le(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return out;
}

// How articles and user lexicons in each encoding are read, and what the tool says about it.
TEST_F(Cli, ReadsEachEncodingAndSaysWhatItDid) {
    const std::string longPlain = "\xC2\xA1\xC6\xBD";  // 隆平 in GBK, and valid UTF-8 ("¡ƽ")
    systemLexicon_ += longPlain + "\r\n";
    std::string tenTimes;
    for (int i = 0; i < 10; ++i) tenTimes += kBeijing;
    const std::string warning = "lumrask-cli: " + path("a.txt") + ": warning: ";
    struct Case {
        const char* name;
        std::string article;
        std::vector<std::string> options;
        std::string out;
        std::string err;
        std::string userLexicon = "";  // when given, the user lexicon alone is matched
    };
    for (const Case& c : std::vector<Case>{
             {"UTF-8 with a bad byte",
              tenTimes + "\xFF",
              {},
              kBeijing + "\t10\n",
              warning + "1 invalid UTF-8 sequence read as U+FFFD (the first at byte offset 60)\n"},
             {"UTF-8 cut short",
              tenTimes + "\xE5\x8C",
              {},
              kBeijing + "\t10\n",
              warning + "1 invalid UTF-8 sequence read as U+FFFD (the first at byte offset 60)\n"},
             {"UTF-32LE",
              std::string("\xFF\xFE\0\0\x17\x53\0\0\xAC\x4E\0\0", 12),
              {},
              kBeijing + "\t1\n",
              ""},
             {"UTF-32BE",
              std::string("\0\0\xFE\xFF\0\0\x53\x17\0\0\x4E\xAC", 12),
              {},
              kBeijing + "\t1\n",
              ""},
             {"UTF-16 without a mark",
              utf16le(u"北京 ab"),
              {},
              "ab\t1\n" + kBeijing + "\t1\nb\t1\n",
              warning + "no byte order mark; read as UTF-16LE by its characters\n"},
             {"UTF-16 chosen", utf16le(u"北京"), {"--encoding", "utf-16"}, kBeijing + "\t1\n", ""},
             {"neither UTF-8 nor GBK",
              "\xFF\xFF" + kBeijingGbk,
              {},
              kBeijing + "\t1\n",
              warning +
                  "neither UTF-8 nor GBK; read as GBK, with 2 byte sequences that GBK does not "
                  "allow (the first at byte offset 0)\n"},
             {"GBK that is valid UTF-8", longPlain, {}, "", ""},
             {"GBK chosen", longPlain, {"-e", "gbk"}, "\xE9\x9A\x86\xE5\xB9\xB3\t1\n", ""},
             {"UTF-8 chosen", longPlain, {"--encoding=utf-8"}, "", ""},
             {"zero bytes",
              std::string("ab\0", 3),
              {},
              "ab\t1\nb\t1\n",
              warning + "holds zero bytes, which text does not (UTF-16 without a byte order mark? "
                        "--encoding utf-16 reads it so)\n"},
             {"a user lexicon with a zero byte",
              "abc",
              {},
              "b\t1\n",
              "lumrask-cli: " + path("u.txt") +
                  ": warning: a zero byte ends the lexicon; what follows it is left out\n",
              std::string("b\n\0c\n", 5)},
             {"a user lexicon in UTF-16 without a mark",
              "abc",
              {},
              "b\t1\nc\t1\n",
              "lumrask-cli: " + path("u.txt") +
                  ": warning: no byte order mark; read as UTF-16LE by its characters\n",
              utf16le(u"b\r\nc\r\n")},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-l", "system"};
        if (!c.userLexicon.empty()) args = {"-l", "user", "-u", write("u.txt", c.userLexicon)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(write("a.txt", c.article));
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), c.err);
    }
}

TEST_F(Cli, RefusesAWrongCommandLine) {
    const std::string hint = "\nTry 'lumrask-cli --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--lexicon", "both"}, "invalid lexicon 'both' (choose all, system or user)"},
             {{"--format=xml"}, "invalid format 'xml' (choose tsv, csv or json)"},
             {{"-e", "latin1"}, "invalid encoding 'latin1' (choose auto, gbk, utf-8 or utf-16)"},
             {{"--user-lexicon"}, "option '--user-lexicon' needs a value"},
             {{"-x"}, "unknown option '-x'"},
             {{"--rank", "size"}, "invalid ranking 'size' (choose count or weight)"},
             {{"--top=0"}, "invalid number of keywords '0' (a whole number, 1 or more)"},
             {{"--top", "-3"}, "invalid number of keywords '-3' (a whole number, 1 or more)"},
             {{"--top", "2x"}, "invalid number of keywords '2x' (a whole number, 1 or more)"},
             {{"--stop-list"}, "option '--stop-list' needs a value"},
             {{"--no-stop-list", "--stop-list=s.txt"},
              "options '--stop-list' and '--no-stop-list' exclude each other"},
         }) {
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err(), "lumrask-cli: " + c.message + hint);
        EXPECT_EQ(out(), "");
    }
}

TEST_F(Cli, TakesFilesThatLookLikeOptionsAfterTheEndMarker) {
    write("-l", "ab");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run({"-l", "system", "--", "-l"}), 0) << err();
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    std::filesystem::current_path(previous);
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out().starts_with("Usage: lumrask-cli [OPTION]... [FILE]...\n"));
    EXPECT_EQ(run({"-V"}), 0);
    EXPECT_EQ(out(), "lumrask-cli (Lumrask) V.20100202\n");
}

TEST_F(Cli, ASystemLexiconThatFailsStopsTheRun) {
    const CliEnvironment env{"/nowhere/lumrask-cli",
                             [](LexiconList&) { throw Error("Stream read error"); },
                             [] { return std::string(); }, out_, err_};
    EXPECT_EQ(runCli(std::vector<std::string>{"-"}, env), 1);
    EXPECT_EQ(err(), "lumrask-cli: Stream read error\n");
}

// The results grid of the extraction, through the desktop program's export, as openpyxl reads it.
QJsonArray workbookRows(const std::string& path, const QString& sheet) {
    const std::string command =
        std::string("/usr/bin/python3 ") + LUMRASK_READ_WORKBOOK + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string json;
    char chunk[4096];
    size_t got;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0) json.append(chunk, got);
    if (pipe) ::pclose(pipe);
    const QJsonObject book = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{sheet});
    QJsonArray rows;
    for (const QJsonValue row : book["cells"].toArray()) {
        QJsonArray values;
        for (const QJsonValue cell : row.toArray()) values.append(cell.toObject()["value"]);
        rows.append(values);
    }
    return rows;
}

TEST_F(Cli, WritesTheResultsGridIntoAWorkbook) {
    const std::string article = write("a.txt", kBeijing + "abab");
    struct Case {
        std::string article;
        QJsonArray rows;
    };
    for (const Case& c : std::vector<Case>{
             {article,
              {QJsonArray{"编号", "关键词", "数量"}, QJsonArray{"1.", "ab", "2"},
               QJsonArray{"2.", "b", "2"}, QJsonArray{"3.", "北京", "1"}}},
             {write("none.txt", "zz"),
              {QJsonArray{"编号", "关键词", "数量"}, QJsonArray{"1.", QJsonValue(), QJsonValue()}}},
         }) {
        SCOPED_TRACE(c.article);
        std::filesystem::remove(path("out.xlsx"));
        EXPECT_EQ(run({"--xlsx", path("out.xlsx"), c.article}), 0) << err();
        EXPECT_EQ(out(), "");
        EXPECT_EQ(err(), "");
        EXPECT_EQ(QJsonDocument(workbookRows(path("out.xlsx")))
                      .toJson(QJsonDocument::Compact)
                      .toStdString(),
                  QJsonDocument(c.rows).toJson(QJsonDocument::Compact).toStdString());
    }
}

// The recommended view goes into its own sheet, as the results window exports it.
TEST_F(CliRecommended, WritesTheRecommendedViewIntoAWorkbook) {
    EXPECT_EQ(run(args({"--top", "2", "--xlsx", path("out.xlsx")})), 0) << err();
    EXPECT_EQ(out(), "");
    const QJsonArray rows{QJsonArray{"编号", "关键词", "数量", "独立", "密度", "权重"},
                          QJsonArray{"1.", "北京", "3", "3", "18.182%", "32.17"},
                          QJsonArray{"2.", "APT", "2", "2", "18.182%", "21.45"}};
    EXPECT_EQ(QJsonDocument(workbookRows(path("out.xlsx"), QStringLiteral("推荐关键词")))
                  .toJson(QJsonDocument::Compact)
                  .toStdString(),
              QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString());
}

TEST_F(Cli, AnExistingWorkbookIsReplacedOnlyWithForce) {
    const std::string article = write("a.txt", "ab");
    const std::string existing = write("out.xlsx", "mine");
    EXPECT_EQ(run({"--xlsx=" + existing, article}), 1);
    EXPECT_EQ(err(), "lumrask-cli: " + existing + " already exists (use --force to replace it)\n");
    EXPECT_EQ(std::filesystem::file_size(existing), 4u);

    EXPECT_EQ(run({"--force", "--xlsx", existing, article}), 0) << err();
    EXPECT_EQ(workbookRows(existing).size(), 3);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(Cli, AWorkbookInAFolderThatCannotBeWrittenIsAnError) {
    write("plain-file", "");
    EXPECT_EQ(run({"--xlsx", path("plain-file") + "/out.xlsx", write("a.txt", "ab")}), 1);
    EXPECT_EQ(err(), "lumrask-cli: Cannot write workbook " + path("plain-file") +
                         "/out.xlsx: Not a directory\n");
}

TEST_F(Cli, RefusesWorkbookOptionsThatDoNotFit) {
    const std::string hint = "\nTry 'lumrask-cli --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--xlsx", "o.xlsx", "a.txt", "b.txt"},
              "option '--xlsx' takes the results of one FILE"},
             {{"--force", "a.txt"}, "option '--force' needs '--xlsx'"},
             {{"--truncate", "a.txt"}, "option '--truncate' needs '--xlsx'"},
             {{"--xlsx"}, "option '--xlsx' needs a value"},
         }) {
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err(), "lumrask-cli: " + c.message + hint);
    }
}

}  // namespace
}  // namespace lumrask::cli
