// lumrask-cli run in-process, with a small system lexicon of its own, output compared exactly.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/side_by_side.h"
#include "cli_app.h"
#include "cli_fixture.h"
#include "extract/matcher.h"
#include "platform/version.h"
#include "process_support.h"
#include "support/temp_dir_test.h"
#include "support/thread_count.h"

namespace lumrask::cli {
namespace {

// Calls the command line tool inside this process on small articles and lexicons written into a
// temporary folder, then compares exit status, standard output and standard error. The usual path
// is that write makes a file under dir_ and gives back its path, run takes the arguments and
// perhaps standard input, and out and err hold what that last run produced. A test that needs
// another system lexicon or data folder sets systemLexicon_ or userData_ before it calls run. The
// statuses checked are 0 for success, 1 for a run that failed somewhere and 2 for a refused
// command line. Workbooks are read back through Python by excelStrings and workbookRows, and the
// few tests that change the current directory or the umask put them back, since both belong to the
// whole process.
TEST_F(Cli, RanksTheHitsOfBothLexiconsAsTsv) {
    write("lumrask.KeyWords", "b\r\nzz\r\n" + kTianGbk + "\r\n");  // the default user lexicon
    const std::string article = write("a.txt", kBeijing + "abab" + kTian + "\n" + kBeijing + "b");
    EXPECT_EQ(run({article}), 0) << err();
    // b stands in both lexicons and gets a row from each, not one row with the sum: two from
    // "abab" and one from the final "b" make 3 in both rows. zz is in the user lexicon but not in
    // the article, so it has no row.
    EXPECT_EQ(out(), "b\t3\nb\t3\nab\t2\n" + kBeijing + "\t2\n" + kTian + "\t1\n");
    EXPECT_EQ(err(), "");
}

// The article "abb" plus kTian holds b twice, ab once and kTian once, so the rows show which
// lexicons were used. The cases also mix the three ways to give a value: a separate argument,
// after an equals sign, and the short option.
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
        // The last case matches nothing, since the user lexicon is asked for and there is none.
        // That is still status 0 with empty output, unlike a lexicon named with -u that cannot be
        // opened.
        EXPECT_EQ(run(c.args), 0) << err();
        EXPECT_EQ(out(), c.out);
    }
}

// No argument at all and a single "-" must mean the same input. With one input the rows come
// without a "==> name <==" heading.
TEST_F(Cli, ReadsStandardInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        EXPECT_EQ(run(args, "ab"), 0);
        EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    }
}

TEST_F(Cli, WritesCsvThatSpreadsheetsOpen) {
    // The lexicon holds a comma and quotes so that both reasons for quoting a CSV field arise. The
    // keyword with quotes has them doubled inside an enclosing pair, so "q" with its quotes
    // becomes three quotes, q, three quotes.
    systemLexicon_ = "a,b\r\n\"q\"\r\n" + kBeijingGbk + "\r\n";
    const std::string article = write("a.txt", "a,b \"q\"" + kBeijing);
    EXPECT_EQ(run({"--format", "csv", "--lexicon", "system", article}), 0);
    // The output opens with the UTF-8 byte order mark, then a header row, and its lines end in CR
    // LF. The lexicon entry was given in GBK, yet the row must come out in UTF-8.
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,\xE6\x95\xB0\xE9\x87\x8F\r\n"
              "\"a,b\",1\r\n\"\"\"q\"\"\",1\r\n" +
                  kBeijing + ",1\r\n");
}

TEST_F(Cli, WritesJson) {
    systemLexicon_ = "a\"\\\r\nb\r\n";
    // Five characters in all: the three of the first keyword, then b twice. That gives the
    // densities below: 3 of 5 is 60.000 and 2 times 1 of 5 is 40.000.
    const std::string article = write("x.txt", "a\"\\bb");
    EXPECT_EQ(run({"-f", "json", "-l", "system", article}), 0);
    // "total" is the number of keywords listed, 2, not the 3 occurrences. The order is by count,
    // so b comes first although its weight is 0.00.
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  article +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"b\", \"count\": 2, \"standalone\": 0, \"density\": "
                  "40.000, \"weight\": 0.00},\n"
                  "    {\"keyword\": \"a\\\"\\\\\", \"count\": 1, \"standalone\": 1, "
                  "\"density\": 60.000, \"weight\": 10.64}\n"
                  "  ]}\n]}\n");
}

// A cell's text from the shared strings of a workbook as Excel reads it: "_xHHHH_" is the
// character U+HHHH (openpyxl leaves those forms as they stand).
std::vector<std::string> excelStrings(const std::string& workbook, const std::string& dir) {
    const std::string script = dir + "/excel_strings.py";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. Held in
    // a named variable, the script could still be partly in the buffer when Python starts below.
    std::ofstream(script) << "import json, re, sys, zipfile\n"
                             "import xml.etree.ElementTree as ET\n"
                             "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                             "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("
                             "'xl/sharedStrings.xml'))\n"
                             "texts = [''.join(t.text or '' for t in si.iter(ns + 't'))"
                             " for si in root.iter(ns + 'si')]\n"
                             "json.dump([re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m[1], "
                             "16)), t) for t in texts], sys.stdout)\n";
    // Single quotes keep spaces in the paths together for the shell; a path that itself holds a
    // single quote would break the command.
    FILE* pipe = ::popen(("/usr/bin/python3 '" + script + "' '" + workbook + "'").c_str(), "r");
    std::string json;
    char chunk[4096];
    size_t got;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0) json.append(chunk, got);
    if (pipe) ::pclose(pipe);
    std::vector<std::string> strings;
    // If Python could not be started or printed nothing, the text is no JSON document and its
    // array is empty. The caller then gets an empty list, and its search for the keyword fails the
    // test.
    for (const QJsonValue v : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        strings.push_back(v.toString().toStdString());
    }
    return strings;
}

// Declared ahead of its definition because the next test already needs it. The default sheet name
// stands here alone, since C++ does not let the definition repeat a default argument.
QJsonArray workbookRows(const std::string& path, const QString& sheet = QStringLiteral("文件明细"));

// Keywords that a format could take for something else: formulas in a spreadsheet, field and
// line ends in TSV, escapes in JSON and in the workbook's XML. Each comes back as it is.
TEST_F(Cli, EscapesEachKeywordForItsFormat) {
    // The three expected texts are the keyword's field as it stands in the output: the CSV one
    // with any quotes around it, the JSON one with its quotes included.
    struct Case {
        std::string keyword;  // ASCII: the same in GBK and UTF-8
        std::string tsv;
        std::string csv;
        std::string json;
    };
    // In CSV a leading =, +, -, @ or tab gets an apostrophe and quotes, while a tab inside the
    // word changes nothing. The "_x0041" cases are about overlap: if only the first underscore of
    // "_x0041_x0042_" were written as "_x005F_", a reader would decode "_x0042_" as well and get
    // "_x0041B". A control character written as "_x0001_" right after "_x0041" would likewise
    // complete "_x0041_", which reads as "A".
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
        // The keyword is the whole system lexicon and also the whole article, so there is exactly
        // one row with the count 1.
        systemLexicon_ = c.keyword + "\r\n";
        const std::string article = write("a.txt", c.keyword);
        EXPECT_EQ(run({"-l", "system", article}), 0) << err();
        EXPECT_EQ(out(), c.tsv + "\t1\n");
        EXPECT_EQ(run({"-l", "system", "-f", "csv", article}), 0);
        // Skips the header by starting two characters after the first CR LF, which leaves the one
        // data row.
        EXPECT_EQ(out().substr(out().find("\r\n") + 2), c.csv + ",1\r\n");
        EXPECT_EQ(run({"-l", "system", "-f", "json", article}), 0);
        EXPECT_NE(out().find("{\"keyword\": " + c.json + ", \"count\": 1, "), std::string::npos)
            << out();
        // The search above would also succeed in a damaged document, so the whole output must
        // parse too.
        QJsonParseError error;
        QJsonDocument::fromJson(QByteArray::fromStdString(out()), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);

        // The workbook of the case before has to go first: without --force an existing one is
        // refused, and the run would fail from the second case on.
        std::filesystem::remove(path("out.xlsx"));
        EXPECT_EQ(run({"-l", "system", "--xlsx", path("out.xlsx"), article}), 0) << err();
        const std::vector<std::string> strings = excelStrings(path("out.xlsx"), dir_.string());
        // The shared strings also hold texts such as the column titles, so the keyword is looked
        // for among them rather than at a fixed place.
        EXPECT_NE(std::find(strings.begin(), strings.end(), c.keyword), strings.end());
        if (c.keyword.find('\x01') == std::string::npos) {  // openpyxl keeps "_x0001_" as it is
            // Row 0 is the header and column 0 the running number, so [1][1] is the keyword of the
            // first result.
            EXPECT_EQ(workbookRows(path("out.xlsx"))[1].toArray()[1].toString().toStdString(),
                      c.keyword);
        }
    }
}

// Lines and fields stay whole whatever the names hold; JSON stays valid for names that are not
// UTF-8, which keep their bytes beside.
TEST_F(Cli, EscapesFileNamesForEachFormat) {
    // The name holds a tab and a line feed, which would split a heading, and the byte 0xFF, which
    // never occurs in UTF-8. The second name begins with "=", as a formula would.
    const std::string odd = write("a\tb\nc\xFF.txt", "ab");
    const std::string other = write("=b.txt", "");
    EXPECT_EQ(run({"-l", "system", odd, other}), 0);
    // In a heading the tab and line feed become \t and \n, but 0xFF passes through as the same
    // byte. An empty article still gets its heading, with no row under it.
    EXPECT_EQ(out(), "==> " + dir_.string() + "/a\\tb\\nc\xFF.txt <==\nab\t1\nb\t1\n\n==> " +
                         other + " <==\n");

    EXPECT_EQ(run({"-l", "system", "-f", "json", odd}), 0);
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(out()));
    ASSERT_TRUE(json.isObject()) << out();
    const QJsonObject file = json["files"][0].toObject();
    EXPECT_EQ(file["file"].toString().toStdString(),
              dir_.string() + "/a\tb\nc\xEF\xBF\xBD.txt");  // U+FFFD for the byte 0xFF
    // Decoded, the field is the complete path with its folder, byte for byte. A program reading
    // the JSON needs it to find the file again, because U+FFFD in "file" no longer tells which
    // byte stood there.
    EXPECT_EQ(QByteArray::fromBase64(file["file_bytes"].toString().toLatin1()).toStdString(), odd);

    EXPECT_EQ(run({"-l", "system", "-f", "json", other}), 0);
    // A name that is valid UTF-8 loses nothing in "file", so the second field is left out.
    EXPECT_EQ(out().find("file_bytes"), std::string::npos);
}

// The weight grows with the standalone count: 35.86 is three times 11.95, and 21.29 is twice about
// 10.64. The densities fit 33 characters: 3 times 2 of 33 is 18.182 and 2 of 33 is 6.061. Debian
// has the higher density but the same weight as 天气 and comes after it, so density does not decide
// the order. With --top 2 the JSON "total" is 2 as well, the number after the cut.
TEST_F(CliRecommended, RanksByWeightInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {{},
              "北京\t3\t3\t18.182\t35.86\nAPT\t2\t2\t18.182\t21.29\n天气\t1\t1\t6.061\t11.95\n"
              "Debian\t1\t1\t18.182\t11.95\n"},
             {{"-f", "csv"},
              "\xEF\xBB\xBF关键词,数量,独立,密度,权重\r\n北京,3,3,18.182,35.86\r\nAPT,2,2,18.182,"
              "21.29\r\n天气,1,1,6.061,11.95\r\nDebian,1,1,18.182,11.95\r\n"},
             {{"-f", "json", "--top", "2"},
              "{\"files\": [\n  {\"file\": \"" + article_ +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"北京\", \"count\": 3, \"standalone\": 3, \"density\": "
                  "18.182, \"weight\": 35.86},\n"
                  "    {\"keyword\": \"APT\", \"count\": 2, \"standalone\": 2, \"density\": "
                  "18.182, \"weight\": 21.29}\n  ]}\n]}\n"},
             {{"--top=1"}, "北京\t3\t3\t18.182\t35.86\n"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(args(c.args)), 0) << err();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
}

// Terms the article makes of its own, which the lexicon lacks, rank in the weight ranking
// (marked "new" in json, tsv keeping its five fields); --no-new-terms leaves them out, and their
// pieces stand again.
TEST_F(CliRecommended, NewTermsRankUnlessLeftOut) {
    // The lexicon knows 守护 and 进程 but not 守护进程, which the article uses three times. Only a term
    // formed from the article itself can give the longer word a row.
    const std::string lexicon = write("daemon.txt", "守护\n进程\n后台\n");
    const std::string article =
        write("daemon.txt.article", "守护进程在后台运行。每个守护进程都有配置，守护进程的日志。\n");
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    // The expected texts are the beginnings of rows, so that density and weight are not fixed
    // here. In the last case 守护 has a standalone count of 3, which it can have only once the
    // longer term no longer covers it.
    for (const Case& c : std::vector<Case>{
             {{"--top", "1"}, "守护进程\t3\t3\t"},
             {{"-f", "json", "--top", "1"},
              "    {\"keyword\": \"守护进程\", \"count\": 3, \"standalone\": 3, "},
             {{"--no-new-terms", "--top", "1"}, "守护\t3\t3\t"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> all{"-l", "user", "-u", lexicon, "--rank", "weight"};
        all.insert(all.end(), c.options.begin(), c.options.end());
        all.push_back(article);
        EXPECT_EQ(run(all), 0) << err();
        const std::string got = out();
        EXPECT_NE(got.find(c.out), std::string::npos) << got;
        // The format is read from the first option, so a JSON case must begin with "-f". The tests
        // below rely on that to know when the mark "new" is expected.
        const bool json = c.options[0] == "-f";
        EXPECT_EQ(got.find("\"new\": true") != std::string::npos, json) << got;
        if (!json) {
            // With --top 1 there is one line, and five fields have four tabs between them. A sixth
            // field for new terms would make it 5.
            EXPECT_EQ(std::count(got.begin(), got.end(), '\t'), 4) << got;
        }
    }
}

// The count ranking is every keyword found, stop words and fragments included; json adds the
// figures, merged by text, and --top cuts it.
TEST_F(CliRecommended, TheCountRankingKeepsItsListAndJsonAddsTheFigures) {
    // Without --rank the ranking is by count, and no figures follow the count in tsv.
    EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "--top", "2", article_}), 0) << err();
    EXPECT_EQ(out(), "北京\t3\n天\t2\n");
    // More than there are, even past what 32 bits hold, is all of them.
    for (const char* top : {"6", "2147483648", "4294967296"}) {
        // Five keywords are found, so 6 is just past the end. Cut to 32 bits, 2147483648 would
        // turn negative in a signed number and 4294967296 would become 0, and either could empty
        // or shorten the list.
        EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "--top", top, article_}), 0) << err();
        EXPECT_EQ(out(), "北京\t3\n天\t2\n天气\t1\nDebian\t1\n可以\t1\n") << top;
    }
    EXPECT_EQ(run({"-l", "user", "-u", lexicon_, "-f", "json", "--top", "3", article_}), 0);
    // 天 occurs twice but has no standalone occurrence, so its weight is 0.00 while its count still
    // puts it second. "total" is 3, the rows after the cut, although five keywords were found.
    EXPECT_EQ(out(), "{\"files\": [\n  {\"file\": \"" + article_ +
                         "\", \"total\": 3, \"keywords\": [\n"
                         "    {\"keyword\": \"北京\", \"count\": 3, \"standalone\": 3, "
                         "\"density\": 18.182, \"weight\": 35.86},\n"
                         "    {\"keyword\": \"天\", \"count\": 2, \"standalone\": 0, "
                         "\"density\": 6.061, \"weight\": 0.00},\n"
                         "    {\"keyword\": \"天气\", \"count\": 1, \"standalone\": 1, "
                         "\"density\": 6.061, \"weight\": 11.95}\n  ]}\n]}\n");
}

TEST_F(CliRecommended, TakesTheStopListAskedFor) {
    // The rows are named once and joined in each case, so an expected output shows at a glance
    // which keyword the stop list took away.
    const std::string beijing = "北京\t3\t3\t18.182\t35.86\n", apt = "APT\t2\t2\t18.182\t21.29\n",
                      weather = "天气\t1\t1\t6.061\t11.95\n",
                      debian = "Debian\t1\t1\t18.182\t11.95\n";
    // The length is given because the text holds zero bytes, at the first of which a C string
    // would end: 2 bytes of mark and 4 characters of 2 bytes make 10. The mark is a literal of its
    // own because "\xFE" followed directly by "a" would be read as one longer hexadecimal escape.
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
    // The cases settle which list wins: one named by option, then the file beside the program,
    // then the one in the data folder. 可以 stays away even when the file holds only 北京, and returns
    // only with --no-stop-list, so a file adds to the built-in list and does not replace it.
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
              beijing + apt + weather + debian + "可以\t1\t1\t6.061\t11.95\n"},
         }) {
        SCOPED_TRACE(c.name);
        // Lists left by the case before would be found first and change the result, so both places
        // are cleared. mine.txt may stay, since it is read only when an option names it.
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::remove(dir_ / "lumrask.StopWords");
        std::filesystem::create_directories(dir_ / "data");
        for (const auto& [name, text] : c.files) write(name, text);
        userData_ = (dir_ / "data").string();
        std::vector<std::string> more = c.args;
        // The cases are built with a bare file name; it is turned into a path under dir_ here,
        // since the test does not run in that folder.
        if (!more.empty() && more[0] == "--stop-list") more[1] = path(more[1]);
        EXPECT_EQ(run(args(more)), 0) << err();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
}

TEST_F(CliRecommended, AStopListThatCannotBeReadStopsTheRun) {
    const std::string missing = path("none.txt");
    // A list that was asked for and is missing ends the run before any result is written. Going on
    // would show words the user meant to leave out.
    EXPECT_EQ(run(args({"--stop-list", missing})), 1);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing + ": No such file or directory\n");

    // The first line is a character outside GBK and the second a usable word. Only the first is
    // dropped: APT still counts as a stop word, so 天气 moves up into the two rows, and the status
    // stays 0 with a message.
    const std::string lossy = write("lossy.txt", "\xF0\x9F\x98\x80\nAPT\n");
    EXPECT_EQ(run(args({"--stop-list", lossy, "--top", "2"})), 0);
    EXPECT_EQ(out(), "北京\t3\t3\t18.182\t35.86\n天气\t1\t1\t6.061\t11.95\n");
    EXPECT_EQ(err(), "lumrask-cli: " + lossy +
                         ": left out 1 line holding characters that GBK cannot hold (the first "
                         "is line 1)\n");
}

// From two files on, the output has to say where a row belongs: tsv by headings with a blank line
// between them, csv by a column in front, json by an object for each file.
TEST_F(Cli, PutsTheResultsOfSeveralFilesUnderTheirNames) {
    const std::string first = write("1.txt", "ab");
    const std::string second = write("2.txt", "zz");
    EXPECT_EQ(run({"-l", "system", first, second}), 0);
    EXPECT_EQ(out(), "==> " + first + " <==\nab\t1\nb\t1\n\n==> " + second + " <==\n");

    EXPECT_EQ(run({"-l", "system", "-f", "csv", first, second}), 0);
    // The second file has no keyword and therefore leaves no trace in csv, which has rows only for
    // keywords. In tsv its heading shows it, and in json an empty "keywords" array.
    EXPECT_EQ(out(),
              "\xEF\xBB\xBF\xE6\x96\x87\xE4\xBB\xB6,\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,"
              "\xE6\x95\xB0\xE9\x87\x8F\r\n" +
                  first + ",ab,1\r\n" + first + ",b,1\r\n");

    EXPECT_EQ(run({"-l", "system", "-f", "json", first, second}), 0);
    // ab covers both characters, 100.000, and the b inside it one of the two, 50.000. Densities of
    // overlapping keywords are therefore not meant to add up to 100.
    EXPECT_EQ(out(),
              "{\"files\": [\n"
              "  {\"file\": \"" +
                  first +
                  "\", \"total\": 2, \"keywords\": [\n"
                  "    {\"keyword\": \"ab\", \"count\": 1, \"standalone\": 1, \"density\": "
                  "100.000, \"weight\": 10.64},\n"
                  "    {\"keyword\": \"b\", \"count\": 1, \"standalone\": 0, \"density\": "
                  "50.000, \"weight\": 0.00}\n"
                  "  ]},\n"
                  "  {\"file\": \"" +
                  second + "\", \"total\": 0, \"keywords\": []}\n]}\n");
}

// A FIFO named in a list, which a program may have made, is refused: it could wait for ever.
TEST_F(Cli, NamesEachFileItCannotReadAndGoesOn) {
    const std::string good = write("good.txt", "ab");
    const std::string missing = (dir_ / "missing.txt").string();
    const std::string fifo = path("fifo.txt");
    // Nothing ever opens the writing end, so a plain open for reading would block here and the
    // test would hang rather than fail. Without the FIFO the rest would check nothing, hence
    // ASSERT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string list = write("list", missing + "\n" + fifo + "\n" + good + "\n");
    // Two of the three names fail, which gives status 1, yet the last one is still read. The
    // messages keep the order of the list.
    EXPECT_EQ(run({"-l", "system", "--files-from", list}), 1);
    EXPECT_EQ(out(), "==> " + good + " <==\nab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing +
                         ": No such file or directory\n"
                         "lumrask-cli: Cannot open file " +
                         fifo + ": it is a FIFO, not a regular file\n");
}

TEST_F(Cli, AUserLexiconThatCannotBeOpenedIsAnError) {
    const std::string article = write("a.txt", "ab");
    const std::string missing = (dir_ / "none.KeyWords").string();
    // Unlike a missing stop list, this does not end the run: the keywords of the system lexicon
    // are still written, and the failure shows in the message and in status 1.
    EXPECT_EQ(run({"-u", missing, article}), 1);
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + missing + ": No such file or directory\n");
}

TEST_F(Cli, SaysWhichUserLexiconLinesGbkCannotHold) {
    const std::string user = write("u.txt", "b\n\xF0\x9F\x98\x80\nab\n\xE0\xB8\x81\n");
    const std::string article = write("a.txt", "ab");
    EXPECT_EQ(run({"-l", "user", "-u", user, article}), 0);
    // Both keywords occur once, and b comes first as it does in the lexicon, although ab begins
    // earlier in the article.
    EXPECT_EQ(out(), "b\t1\nab\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: " + user +
                         ": left out 2 lines holding characters that GBK cannot hold (the first is "
                         "line 2)\n");
}

// Writes the low byte of each code unit first, so "b" becomes 0x62 0x00. No byte order mark is put
// in front, and the cases that expect a warning about its absence depend on that.
std::string utf16le(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return out;
}

// How articles and user lexicons in each encoding are read, and what the tool says about it.
TEST_F(Cli, ReadsEachEncodingAndSaysWhatItDid) {
    const std::string longPlain = "\xC2\xA1\xC6\xBD";  // 隆平 in GBK, and valid UTF-8 ("¡ƽ")
    // The entry goes into the lexicon as GBK bytes. An article with the same four bytes matches it
    // when read as GBK and does not when read as UTF-8, so the count shows which reading was
    // taken.
    systemLexicon_ += longPlain + "\r\n";
    // 北京 takes 6 bytes in UTF-8 and ten of them 60, so whatever follows begins at byte offset 60,
    // the number that the first two warnings give.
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
    // The UTF-32LE mark begins with FF FE, which alone is the mark of UTF-16LE, so the longer one
    // has to be tried first. Texts with zero bytes are built with their length, 12 for a mark and
    // two characters of 4 bytes each. In the lexicon of 5 bytes, the c after the zero byte must
    // not match although the article holds it.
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
        // With a lexicon of its own, the case replaces the arguments made above, so that no
        // keyword of the system lexicon mixes into the expected rows.
        if (!c.userLexicon.empty()) args = {"-l", "user", "-u", write("u.txt", c.userLexicon)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(write("a.txt", c.article));
        // Doubts about an encoding are only warnings; the status is 0 for all the cases.
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), c.err);
    }
}

// Web pages: the reader is chosen by the file's content, then by its name, unless
// --input-format settles it; the script's words and the menu's are not the article's.
TEST_F(Cli, ReadsEachFileByItsReader) {
    // The script holds three b and the paragraph one, inside ab, so the count of b tells the
    // readings apart: 1 as a page, 4 as plain text. The tags used hold no b that could disturb
    // this.
    const std::string page =
        "<p>ab\xEF\xBC\x8C" + kBeijing + "\xE3\x80\x82</p><script>b b b</script>";
    const std::string asPage = "ab\t1\n" + kBeijing + "\t1\nb\t1\n";
    const std::string asText = "b\t4\nab\t1\n" + kBeijing + "\t1\n";
    // The two links of the menu add two b to the one inside ab: 3 with all the text, 1 with the
    // main content alone. The literal is split before "ab" because the escape "\x8C" would
    // otherwise take in the a and b as further hexadecimal digits.
    const std::string menu =
        "<!DOCTYPE html><body><nav><a href=1>b</a> <a href=2>b</a></nav><div><p>" + kBeijing +
        "\xEF\xBC\x8C" + "ab\xE3\x80\x82" + kBeijing + "\xE3\x80\x82</p></div></body>";
    struct Case {
        const char* name;
        std::string file;
        std::string content;
        std::vector<std::string> options;
        std::string out;
    };
    // The same markup without a doctype is a page under page.html and text under notes.txt, so the
    // name decides only where the content does not. A doctype overrules the .txt ending, and
    // --input-format overrules both.
    for (const Case& c : std::vector<Case>{
             {"a page by its extension", "page.html", page, {}, asPage},
             {"by its extension in any case", "page.HTM", page, {"--input-format=auto"}, asPage},
             {"a page by its content, whatever its name",
              "page.txt",
              "<!DOCTYPE html>" + page,
              {},
              asPage},
             {"text by its name and content", "notes.txt", page, {}, asText},
             {"a page read as text",
              "page.html",
              "<!DOCTYPE html>" + page,
              {"--input-format", "text"},
              asText},
             {"text read as a page", "notes.txt", page, {"--input-format", "html"}, asPage},
             {"the main content", "menu.html", menu, {}, kBeijing + "\t2\nab\t1\nb\t1\n"},
             {"all the text",
              "menu.html",
              menu,
              {"--html-all"},
              "b\t3\n" + kBeijing + "\t2\nab\t1\n"},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-l", "system"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(write(c.file, c.content));
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), "");
    }
    // Standard input has no name to go by, so the doctype alone makes it a page.
    EXPECT_EQ(run({"-l", "system"}, "<!DOCTYPE html>" + page), 0);
    EXPECT_EQ(out(), asPage);
}

// A file its reader cannot read is one line on standard error, at its place; the others go on.
TEST_F(Cli, AFileItsReaderCannotReadIsNamedAndTheOthersGoOn) {
    std::filesystem::create_directories(dir_ / "corpus");
    write("corpus/a.html", "<p>ab</p>");
    // These are the first bytes of gzip data under a name that promises HTML. The length is given
    // because of the zero bytes inside.
    const std::string bad = write("corpus/b.html", std::string("\x1F\x8B\x08\0\0\0\0\0b", 9));
    write("corpus/c.txt", "b");
    const std::string c = path("corpus");
    // The file that fails lies between two good ones in name order, so the output shows that
    // reading went on after it. The status is 1 although two articles have results.
    EXPECT_EQ(run({"-l", "system", c}), 1);
    EXPECT_EQ(out(), "==> " + c + "/a.html <==\nab\t1\nb\t1\n\n==> " + c + "/c.txt <==\nb\t1\n");
    EXPECT_EQ(err(), "lumrask-cli: Cannot read " + bad +
                         " as HTML: it holds zero bytes, which a web page does not (is it "
                         "compressed?)\n");
}

TEST_F(Cli, RefusesAWrongCommandLine) {
    const std::string hint = "\nTry 'lumrask-cli --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The arguments are judged before anything is read: a.txt, list and s.txt are not made here,
    // yet no message speaks of a missing file. A value may begin with a dash, as in "--top -3",
    // which is refused for its number and not as an unknown option. A folder after --xlsx is
    // refused too, since it may stand for many articles.
    for (const Case& c : std::vector<Case>{
             {{"--lexicon", "both"}, "invalid lexicon 'both' (choose all, system or user)"},
             {{"--format=xml"}, "invalid format 'xml' (choose tsv, csv, json or jsonl)"},
             {{"-e", "latin1"}, "invalid encoding 'latin1' (choose auto, gbk, utf-8 or utf-16)"},
             {{"--input-format", "rtf"},
              "invalid input format 'rtf' (choose auto, html, docx, odt, pdf, markdown or text)"},
             {{"--input-format"}, "option '--input-format' needs a value"},
             {{"--user-lexicon"}, "option '--user-lexicon' needs a value"},
             {{"-x"}, "unknown option '-x'"},
             {{"--rank", "size"}, "invalid ranking 'size' (choose count or weight)"},
             {{"--top=0"}, "invalid number of keywords '0' (a whole number, 1 or more)"},
             {{"--top", "-3"}, "invalid number of keywords '-3' (a whole number, 1 or more)"},
             {{"--top", "2x"}, "invalid number of keywords '2x' (a whole number, 1 or more)"},
             {{"--stop-list"}, "option '--stop-list' needs a value"},
             {{"--no-stop-list", "--stop-list=s.txt"},
              "options '--stop-list' and '--no-stop-list' exclude each other"},
             {{"--jobs=0"}, "invalid number of jobs '0' (a whole number from 1 to 1000000)"},
             {{"-0", "a.txt"}, "option '--null' needs '--files-from'"},
             {{"--summary", "--rank", "weight"},
              "options '--summary' and '--rank weight' exclude each other"},
             {{"--summary", "-f", "jsonl"},
              "option '--summary' writes tsv, csv or json, one table"},
             {{"--xlsx", "o.xlsx", "--files-from", "list"},
              "option '--xlsx' takes the results of one FILE"},
             {{"--xlsx", "o.xlsx", "--summary", "a.txt"},
              "option '--xlsx' takes the results of one FILE"},
             {{"--xlsx", "o.xlsx", dir_.string()}, "option '--xlsx' takes the results of one FILE"},
             {{"--make-idf", "-", "--summary", "a.txt"},
              "options '--summary' and '--make-idf -' both write to standard output"},
         }) {
        // Status 2 is kept for a wrong command line, so a calling script can tell it from a run
        // that failed, which gives 1.
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err(), "lumrask-cli: " + c.message + hint);
        EXPECT_EQ(out(), "");
    }
}

// Every thread costs its tables' memory: numbers no machine runs are refused before any is
// started.
TEST_F(Cli, RefusesNumbersOfJobsThatCannotBeRun) {
    // The values lie around the ways a number can be misread: a sign, no digits, a fraction, a
    // trailing space, one past the limit of 1000000, more than 32 bits hold, and more than 64 bits
    // hold. The last two must not wrap round to an allowed number.
    for (const std::string jobs : {"-1", "x", "", "1.5", "4 ", "1000001", "2000000000",
                                   "99999999999", "99999999999999999999999"}) {
        SCOPED_TRACE(jobs);
        EXPECT_EQ(run({"--jobs", jobs, write("a.txt", "ab"), path("a.txt")}), 2);
        EXPECT_EQ(err(), "lumrask-cli: invalid number of jobs '" + jobs +
                             "' (a whole number from 1 to 1000000)\nTry 'lumrask-cli --help' "
                             "for more information.\n");
        EXPECT_EQ(out(), "");
    }
}

TEST_F(Cli, TakesFilesThatLookLikeOptionsAfterTheEndMarker) {
    write("-l", "ab");
    const auto previous = std::filesystem::current_path();
    // The file has to be named by the bare "-l" for the marker to matter; a full path would begin
    // with a slash. So the test works from inside the folder.
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run({"-l", "system", "--", "-l"}), 0) << err();
    EXPECT_EQ(out(), "ab\t1\nb\t1\n");
    // The current directory belongs to the process, and later tests in the same program would
    // inherit it.
    std::filesystem::current_path(previous);
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    // Only the first line of the help is fixed, so that options can be added without a change
    // here.
    EXPECT_TRUE(out().starts_with("Usage: lumrask-cli [OPTION]... [FILE]...\n"));
    EXPECT_EQ(run({"-V"}), 0);
    EXPECT_EQ(out(), std::string("lumrask-cli (Lumrask) ") + kVersion + "\n");
}

TEST_F(Cli, ASystemLexiconThatFailsStopsTheRun) {
    // The environment is built by hand so that loading the system lexicon throws. runCli has to
    // catch that error and turn it into one message and status 1, with no exception leaving it.
    const CliEnvironment env{"/nowhere/lumrask-cli",
                             [](LexiconList&) { throw Error("Stream read error"); },
                             [] { return std::string(); }, out_, err_};
    EXPECT_EQ(runCli(std::vector<std::string>{"-"}, env), 1);
    EXPECT_EQ(err(), "lumrask-cli: Stream read error\n");
}

// The results grid of the extraction, through the desktop program's export, as openpyxl reads it.
QJsonArray workbookRows(const std::string& path, const QString& sheet) {
    // The script's path comes from a macro holding a string, set by the build. It stands outside
    // the quotes put round the workbook's path, so it may hold no space.
    const std::string command =
        std::string("/usr/bin/python3 ") + LUMRASK_READ_WORKBOOK + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string json;
    char chunk[4096];
    size_t got;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0) json.append(chunk, got);
    if (pipe) ::pclose(pipe);
    const QJsonObject book = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    // Comparing the whole list means that one sheet too many fails as much as a wrong name. The
    // check does not stop the function, so the rows are still returned for the caller to compare.
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{sheet});
    QJsonArray rows;
    for (const QJsonValue row : book["cells"].toArray()) {
        QJsonArray values;
        // Only the value of a cell is kept; whatever else the script tells about it is dropped, so
        // the tests compare contents alone.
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
    // The numbers and counts as numbers, the keywords as text.
    for (const Case& c : std::vector<Case>{
             {article,
              {QJsonArray{"编号", "关键词", "数量"}, QJsonArray{1, "ab", 2}, QJsonArray{2, "b", 2},
               QJsonArray{3, "北京", 1}}},
             {write("none.txt", "zz"),
              {QJsonArray{"编号", "关键词", "数量"}, QJsonArray{1, QJsonValue(), QJsonValue()}}},
         }) {
        SCOPED_TRACE(c.article);
        // Both cases write the same file, and the second would be refused if it were still there.
        std::filesystem::remove(path("out.xlsx"));
        EXPECT_EQ(run({"--xlsx", path("out.xlsx"), c.article}), 0) << err();
        EXPECT_EQ(out(), "");
        EXPECT_EQ(err(), "");
        // As compact JSON text, the number 2 and the string "2" differ, so a count stored as text
        // is noticed, and a failure prints both tables readably.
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
    // The density goes into the cell as a fraction, 0.18182, where tsv prints 18.182 per cent. The
    // sheet has its own name, which is passed to workbookRows in place of the default.
    const QJsonArray rows{QJsonArray{"编号", "关键词", "数量", "独立", "密度", "权重"},
                          QJsonArray{1, "北京", 3, 3, 0.18182, 35.86},
                          QJsonArray{2, "APT", 2, 2, 0.18182, 21.29}};
    EXPECT_EQ(QJsonDocument(workbookRows(path("out.xlsx"), QStringLiteral("推荐关键词")))
                  .toJson(QJsonDocument::Compact)
                  .toStdString(),
              QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString());
}

TEST_F(Cli, AnExistingWorkbookIsReplacedOnlyWithForce) {
    const std::string article = write("a.txt", "ab");
    const std::string existing = write("out.xlsx", "mine");
    // The refusal is status 1, not 2: the command line is right, and only the state of the disk
    // stands against it. The 4 bytes of "mine" must still be there afterwards.
    EXPECT_EQ(run({"--xlsx=" + existing, article}), 1);
    EXPECT_EQ(err(), "lumrask-cli: " + existing + " already exists (use --force to replace it)\n");
    EXPECT_EQ(std::filesystem::file_size(existing), 4u);

    EXPECT_EQ(run({"--force", "--xlsx", existing, article}), 0) << err();
    // The header, ab and b make 3 rows, which shows that the four bytes really gave way to a
    // workbook.
    EXPECT_EQ(workbookRows(existing).size(), 3);
    // Replacing a file may go through a hidden one beside it; none may be left in the folder once
    // the run is over.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(Cli, AWorkbookInAFolderThatCannotBeWrittenIsAnError) {
    // An ordinary file stands where the path needs a folder. This fails for root as well, which a
    // folder without write permission would not.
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
    // --force and --truncate mean nothing without an output to apply to, and are refused rather
    // than ignored, so that a forgotten --xlsx is noticed.
    for (const Case& c : std::vector<Case>{
             {{"--xlsx", "o.xlsx", "a.txt", "b.txt"},
              "option '--xlsx' takes the results of one FILE"},
             {{"--force", "a.txt"},
              "option '--force' needs '--xlsx', '--make-idf', '--chart' or '--cloud'"},
             {{"--truncate", "a.txt"}, "option '--truncate' needs '--xlsx'"},
             {{"--xlsx"}, "option '--xlsx' needs a value"},
         }) {
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err(), "lumrask-cli: " + c.message + hint);
    }
}

// A corpus: folders, lists of articles, many threads, the summary and the corpus's own IDF.

TEST_F(Cli, ReadsTheFilesOfFoldersInTheOrderOfTheirNames) {
    std::filesystem::create_directories(dir_ / "corpus/sub");
    write("corpus/b.txt", "b");
    write("corpus/a.txt", "ab");
    write("corpus/sub/c.txt", "bb");
    write("corpus/notes.md", "abab");
    // A loop that a walk following links would never leave.
    std::filesystem::create_directory_symlink(dir_ / "corpus", dir_ / "corpus/sub/loop");
    const std::string c = path("corpus");
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    const std::string textFiles = "==> " + c + "/a.txt <==\nab\t1\nb\t1\n\n==> " + c +
                                  "/b.txt <==\nb\t1\n\n==> " + c + "/sub/c.txt <==\nb\t2\n";
    // The files come in name order across the whole folder, not grouped by glob: "*.md" is given
    // before "a*", yet a.txt comes first. In the last case the glob "c*" lets through only
    // sub/c.txt of the folder, while notes.md and b.txt are read because they are named. The slash
    // typed after the folder is not doubled in the headings.
    for (const Case& test : std::vector<Case>{
             // By default the files of every kind there is a reader of.
             {{c},
              "==> " + c + "/a.txt <==\nab\t1\nb\t1\n\n==> " + c + "/b.txt <==\nb\t1\n\n==> " + c +
                  "/notes.md <==\nab\t2\nb\t2\n\n==> " + c + "/sub/c.txt <==\nb\t2\n"},
             {{"--include", "*.txt", c}, textFiles},
             {{"--include", "*.md", "--include=a*", c},
              "==> " + c + "/a.txt <==\nab\t1\nb\t1\n\n==> " + c + "/notes.md <==\nab\t2\nb\t2\n"},
             // A folder's files take its place among the other arguments; a FILE is read
             // whatever its name.
             {{"--include", "c*", path("corpus/notes.md"), c + "/", path("corpus/b.txt")},
              "==> " + c + "/notes.md <==\nab\t2\nb\t2\n\n==> " + c +
                  "/sub/c.txt <==\nb\t2\n\n==> " + c + "/b.txt <==\nb\t1\n"},
         }) {
        SCOPED_TRACE(test.options[0]);
        std::vector<std::string> args{"-l", "system"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        EXPECT_EQ(run(args), 0) << err();
        EXPECT_EQ(out(), test.out);
        EXPECT_EQ(err(), "");
    }
}

// A folder that gives no article is no empty corpus: a glob mistyped would pass unseen.
TEST_F(Cli, SaysSoWhenNoFileOfAFolderMatches) {
    std::filesystem::create_directories(dir_ / "corpus/sub");
    write("corpus/notes.rtf", "ab");
    write("corpus/sub/a.doc", "ab");
    const std::string c = path("corpus");
    const std::string b = write("b.txt", "b");
    const std::string defaultGlobs = "*.txt, *.html, *.htm, *.md, *.docx, *.odt or *.pdf";
    struct Case {
        std::vector<std::string> options;
        std::string out;
        std::string err;
    };
    // The message names the folder as it was typed, trailing slash included, and joins the globs
    // with commas and a final "or". With --summary there is not even an empty table, as no article
    // was read and the folder failed.
    for (const Case& test : std::vector<Case>{
             {{c}, "", "lumrask-cli: No file in " + c + " matches " + defaultGlobs + "\n"},
             {{"--include", "*.TXT", "--include=b*", c + "/"},
              "",
              "lumrask-cli: No file in " + c + "/ matches *.TXT or b*\n"},
             // At its place among the other arguments, whose results are written all the same.
             {{"--include", "*.TXT", "--include", "b*", "--include", "c*", c, b},
              "==> " + b + " <==\nb\t1\n",
              "lumrask-cli: No file in " + c + " matches *.TXT, b* or c*\n"},
             {{"--summary", c},
              "",
              "lumrask-cli: No file in " + c + " matches " + defaultGlobs + "\n"},
         }) {
        SCOPED_TRACE(test.options.back());
        std::vector<std::string> args{"-l", "system"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        // One folder without a match is enough for status 1, even where another argument gave
        // results.
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out(), test.out);
        EXPECT_EQ(err(), test.err);
    }
}

TEST_F(Cli, ReadsTheArticlesNamedInAList) {
    const std::string a = write("a.txt", "ab");
    const std::string b = write("b b.txt", "b");
    // A line feed in a name makes a list of lines unusable for it, which is why there is a
    // NUL-separated form. Its heading shows the line feed as \n.
    const std::string newline = write("n\nl.txt", "bb");
    const std::string outA = "==> " + a + " <==\nab\t1\nb\t1\n";
    const std::string outB = "==> " + b + " <==\nb\t1\n";
    const std::string outNewline = "==> " + path("n\\nl.txt") + " <==\nb\t2\n";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string input;  // standard input
        std::string out;
    };
    // In the first list the CR before the line feed does not belong to the name, and the empty
    // line is no article. An empty list is no error: status 0 and no output, in contrast to a
    // folder without a match.
    for (const Case& c : std::vector<Case>{
             {"a file, CR LF and empty lines",
              {"--files-from", write("list", a + "\r\n\n" + b + "\n")},
              "",
              outA + "\n" + outB},
             {"standard input, the last line unended",
              {"--files-from=-"},
              b + "\n" + a,
              outB + "\n" + outA},
             {"NUL-separated",
              {"--files-from", "-", "-0"},
              newline + '\0' + a + '\0',
              outNewline + "\n" + outA},
             {"after the FILEs",
              {b, "--files-from", write("list2", a + "\n")},
              "",
              outB + "\n" + outA},
             {"an empty list", {"--files-from", write("list3", "")}, "", ""},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-l", "system"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run(args, c.input), 0) << err();
        EXPECT_EQ(out(), c.out);
    }
    // A list that cannot be read is no empty list.
    for (const auto& [list, reason] : {std::pair{path("none"), "No such file or directory"},
                                       std::pair{dir_.string(), "Is a directory"}}) {
        // Status 1 and a message keep a mistyped list from looking like the empty one above. A
        // folder given as the list can be opened on some systems but not read, and it gets its own
        // reason.
        EXPECT_EQ(run({"--files-from", list}), 1);
        EXPECT_EQ(err(), "lumrask-cli: Cannot open file " + list + ": " + reason + "\n");
        EXPECT_EQ(out(), "");
    }
}

// Articles of very different lengths finish out of their order; the output keeps it, messages
// and failures included, in every format.
TEST_F(Cli, KeepsTheOrderOfTheArticlesOnSeveralThreads) {
    write("lumrask.KeyWords", kTianGbk + "\r\n");
    std::string list;
    for (int i = 0; i < 240; ++i) {
        std::string text;
        // The length jumps about with i, from no pieces for the first article up to 1499, so
        // neighbours take very different times and a faster thread overtakes a slower one.
        for (int j = 0; j < (i * 7919) % 1500; ++j) text += j % 3 ? "ab" : "b" + kBeijing;
        if (i % 50 == 7) text += "\xFF";  // a warning
        // The names 11, 71, 131 and 191 are missing files, and the bad byte goes to 7, 57, 107,
        // 157 and 207. The two sets do not meet.
        list += (i % 60 == 11 ? path("missing" + std::to_string(i))
                              : write(std::to_string(i) + ".txt", text)) +
                "\n";
    }
    write("list", list);
    for (const char* format : {"tsv", "csv", "json", "jsonl"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(run({"-f", format, "--jobs", "1", "--files-from", path("list")}), 1);
        const std::string oneOut = out();
        const std::string oneErr = err();
        // Four missing files and five warnings make 9 lines. Were they not all there, the
        // comparison with four jobs below could agree on too little.
        EXPECT_EQ(std::count(oneErr.begin(), oneErr.end(), '\n'), 9) << oneErr;
        EXPECT_EQ(run({"-f", format, "--jobs=4", "--files-from", path("list")}), 1);
        EXPECT_EQ(out(), oneOut);
        EXPECT_EQ(err(), oneErr);
        if (std::string_view(format) == "jsonl") continue;  // the summary is one table
        EXPECT_EQ(run({"-f", format, "--summary", "-j", "4", "--files-from", path("list")}), 1);
        const std::string summary = out();
        // The summary orders equal counts by first appearance, so threads that finish in another
        // order must not change which article counts as earlier.
        EXPECT_EQ(run({"-f", format, "--summary", "-j", "1", "--files-from", path("list")}), 1);
        EXPECT_EQ(out(), summary);
    }
}

// More threads than the articles, or than a few a core, would only take memory: they are
// lowered, with a word when they were asked for, and the output stays that of one job.
TEST_F(Cli, LowersTheJobsToWhatCanRunAtOnce) {
    // The expected numbers are worked out from the cores this process has, so the test holds on
    // any machine.
    const size_t cores = coresForThisProcess();
    std::filesystem::create_directories(dir_ / "few");
    std::filesystem::create_directories(dir_ / "many");
    for (int i = 0; i < 3; ++i) write("few/" + std::to_string(i) + ".txt", std::string(i, 'b'));
    // The condition is "less than or equal", which makes one article more than 4 times the cores.
    // So in this folder the cores set the limit and not the number of articles.
    for (size_t i = 0; i <= 4 * cores; ++i) write("many/" + std::to_string(i) + ".txt", "ab");
    const std::string coresNote = " lowered to " + std::to_string(4 * cores) +
                                  " (4 for each of the " + std::to_string(cores) + " cores)\n";
    struct Case {
        std::string jobs;
        std::string input;  // a folder or a file
        std::string note;
    };
    // With three articles the limit is 3 on any machine, since even one core allows 4 jobs. Asking
    // for exactly the limit or less brings no word, and 4 against 3 shows that one too many
    // already does.
    for (const Case& c : std::vector<Case>{
             {"1000000", path("few"), "lumrask-cli: --jobs 1000000 lowered to 3 (3 articles)\n"},
             {"4", path("few"), "lumrask-cli: --jobs 4 lowered to 3 (3 articles)\n"},
             {"3", path("few"), ""},
             {"2", path("few"), ""},
             {"100000", path("many"), "lumrask-cli: --jobs 100000" + coresNote},
             {std::to_string(4 * cores), path("many"), ""},
             // One article takes the jobs as its cores, unlowered; none needs no word.
             {"1000", path("few/2.txt"), ""},
             {"8", "--files-from=" + write("empty", ""), ""},
         }) {
        SCOPED_TRACE(c.jobs + " " + c.input);
        // A run with one job is the measure: lowering may change the messages, never the results.
        EXPECT_EQ(run({"-l", "system", "--jobs", "1", c.input}), 0) << err();
        const std::string oneJob = out();
        EXPECT_EQ(err(), "");
        EXPECT_EQ(run({"-l", "system", "--jobs", c.jobs, c.input}), 0) << err();
        EXPECT_EQ(out(), oneJob);
        EXPECT_EQ(err(), c.note);
    }
}

// --jobs 1 keeps a corpus to one thread, a long article's parts included, and jobs of their own
// keep each article to its thread: neither starts the threads kept for parts (each run in a
// process of its own, where they have not been started yet).
TEST_F(Cli, JobsKeepTheirArticlesToTheirOwnThreads) {
    // In this style the child process starts the test program anew and runs this test up to the
    // checked statement. A plain fork would inherit whatever threads and state earlier tests left
    // behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(dir_ / "corpus");
    std::string longArticle;
    while (longArticle.size() < 2 * kParallelFrom) longArticle += kBeijing + "ab" + kTian + "b\n";
    // The article is at least twice as long as the length from which one is split into parts, so
    // it would start the part threads if nothing held it back. Five short ones make the folder a
    // corpus.
    write("corpus/0.txt", longArticle);
    for (int i = 1; i < 6; ++i) write("corpus/" + std::to_string(i) + ".txt", kBeijing + "abb");
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        // The child exits with 0 only if the run succeeded and no thread named lumrask-part
        // exists. With one job the number of threads must also be what it was before the run; with
        // three this is not asked, as a job's thread may take a moment to go.
        EXPECT_EXIT(
            {
                const size_t before = testing_support::threadsOfThisProcess();
                const int status =
                    run({"--rank", "weight", "-l", "system", "--jobs", jobs, path("corpus")});
                // Threads of the jobs may still be leaving the list; the kept ones never do.
                const bool kept = testing_support::threadsOfThisProcess("lumrask-part") == 0;
                const bool alone =
                    jobs != std::string("1") || testing_support::threadsOfThisProcess() == before;
                std::exit(status == 0 && kept && alone ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(Cli, WritesJsonLines) {
    systemLexicon_ = "a\"\\\r\nb\r\n";
    const std::string x = write("x.txt", "a\"\\bb");
    const std::string y = write("y.txt", "");
    EXPECT_EQ(run({"-f", "jsonl", "-l", "system", x, y}), 0);
    // One complete object to a line, with no outer "files" array, so a reader can take the output
    // line by line. An article without keywords keeps its line.
    EXPECT_EQ(out(), "{\"file\": \"" + x +
                         "\", \"total\": 2, \"keywords\": [{\"keyword\": \"b\", \"count\": 2, "
                         "\"standalone\": 0, \"density\": 40.000, \"weight\": 0.00}, "
                         "{\"keyword\": \"a\\\"\\\\\", \"count\": 1, \"standalone\": 1, "
                         "\"density\": 60.000, \"weight\": 10.64}]}\n"
                         "{\"file\": \"" +
                         y + "\", \"total\": 0, \"keywords\": []}\n");
}

TEST_F(CliCorpus, SumsUpTheKeywordsOfTheArticles) {
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    // After the keyword come its count, its standalone count and the number of articles holding
    // it. ab and kTian both have 3 and go by first appearance: "first" is 1 for ab and 3 for
    // kTian. The empty article counts among the 3 documents although it adds no row.
    for (const Case& c : std::vector<Case>{
             {{}, "b\t4\t1\t2\nab\t3\t1\t2\n" + kTian + "\t3\t0\t2\n" + kBeijing + "\t2\t2\t1\n"},
             {{"--top", "2"}, "b\t4\t1\t2\nab\t3\t1\t2\n"},
             {{"-f", "csv"},
              "\xEF\xBB\xBF\xE5\x85\xB3\xE9\x94\xAE\xE8\xAF\x8D,\xE6\x95\xB0\xE9\x87\x8F,"
              "\xE7\x8B\xAC\xE7\xAB\x8B,\xE6\x96\x87\xE6\xA1\xA3\r\nb,4,1,2\r\nab,3,1,2\r\n" +
                  kTian + ",3,0,2\r\n" + kBeijing + ",2,2,1\r\n"},
             {{"-f", "json"},
              "{\"documents\": 3, \"keywords\": [\n"
              "  {\"keyword\": \"b\", \"count\": 4, \"standalone\": 1, \"documents\": 2, "
              "\"first\": 0},\n"
              "  {\"keyword\": \"ab\", \"count\": 3, \"standalone\": 1, \"documents\": 2, "
              "\"first\": 1},\n"
              "  {\"keyword\": \"" +
                  kTian +
                  "\", \"count\": 3, \"standalone\": 0, \"documents\": 2, \"first\": 3},\n"
                  "  {\"keyword\": \"" +
                  kBeijing +
                  "\", \"count\": 2, \"standalone\": 2, \"documents\": 1, \"first\": 2}\n"
                  "]}\n"},
         }) {
        // The options of a case are put after the files, so this also shows that options may
        // follow FILE arguments.
        std::vector<std::string> args{"--summary", first_, second_, empty_};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run(args), 0) << err();
        EXPECT_EQ(out(), c.out);
    }
    // No article: an empty table.
    EXPECT_EQ(run({"--summary", "-f", "json", "--files-from", write("list", "")}), 0);
    EXPECT_EQ(out(), "{\"documents\": 0, \"keywords\": []}\n");
}

// idf = ln(articles / articles holding the word), most frequent first, equal ones as first seen.
TEST_F(CliCorpus, MakesAnIdfTableThatTheWeightRankingTakes) {
    const std::string idf = path("idf.txt");
    // The format is given so that the results are written beside the table; without it the tool
    // would leave them out.
    EXPECT_EQ(run({"--make-idf", idf, "-f", "tsv", first_, second_, empty_}), 0) << err();
    EXPECT_TRUE(out().starts_with("==> " + first_ + " <==\nb\t3\n")) << out();  // as without it
    // Of three articles, the first three words are in two, ln(3/2) = 0.405, and the last in one,
    // ln 3 = 1.099. The empty article counts among the three, or the values would be ln 1 and ln
    // 2.
    EXPECT_EQ(readFile(idf), "b 0.405465108108\nab 0.405465108108\n" + kTian + " 0.405465108108\n" +
                                 kBeijing + " 1.09861228867\n");
    // An existing table is replaced only with --force, as a workbook is.
    const std::string firstTable = readFile(idf);
    // The summary is not written either: the refusal comes before any output, so a failed run does
    // not look half done.
    EXPECT_EQ(run({"--make-idf", idf, "--summary", first_}), 1);
    EXPECT_EQ(err(), "lumrask-cli: " + idf + " already exists (use --force to replace it)\n");
    EXPECT_EQ(out(), "");
    EXPECT_EQ(readFile(idf), firstTable);
    EXPECT_EQ(run({"--make-idf", idf, "--force", "--summary", first_}), 0) << err();
    // With one article each word is in all of them, and ln(1/1) is 0. The order is now that of
    // first appearance alone.
    EXPECT_EQ(readFile(idf), "b 0\nab 0\n" + kBeijing + " 0\n" + kTian + " 0\n");

    // 北京 in every article is no keyword of this corpus; b in one is.
    const std::string article = write("4.txt", kBeijing + kBeijing + kBeijing + "\nb");
    write("5.txt", kBeijing);
    write("6.txt", kBeijing + "\n");
    EXPECT_EQ(
        run({"--force", "--make-idf", idf, "--summary", article, path("5.txt"), path("6.txt")}), 0);
    const std::vector<std::string> weigh{"-l", "system", "--rank", "weight", "--no-stop-list"};
    std::vector<std::string> args = weigh;
    args.push_back(article);
    EXPECT_EQ(run(args), 0) << err();
    // Seven characters count, the line feed not among them: 3 times 2 of 7 is 85.714 and 1 of 7 is
    // 14.286. Without a table of its own, both words weigh about 10.64 for one occurrence, so the
    // more frequent leads.
    EXPECT_EQ(out(), kBeijing + "\t3\t3\t85.714\t31.93\nb\t1\t1\t14.286\t10.64\n");
    args.insert(args.begin(), {"--idf", idf});
    EXPECT_EQ(run(args), 0) << err();
    // In the new table b has ln(3/1) = 1.0986, printed as 1.10, and 北京 has ln(3/3) = 0, so three
    // occurrences still weigh 0.00. The order turns round while counts and densities stay.
    EXPECT_EQ(out(), "b\t1\t1\t14.286\t1.10\n" + kBeijing + "\t3\t3\t85.714\t0.00\n");

    // The second line has a word but no number. The whole table is refused with the line named,
    // rather than used without that word.
    EXPECT_EQ(run({"--idf", write("bad.txt", "b 1\nzz\n"), article}), 1);
    EXPECT_EQ(err(), "lumrask-cli: Line 2 of " + path("bad.txt") + " is not \"word idf\"\n");
    EXPECT_EQ(out(), "");
    // A table that knows no word would weigh every keyword 0.
    for (const std::string& none : {write("empty.txt", ""), write("blank.txt", "\n \r\n"),
                                    write("no-gbk.txt", "\xF0\x9F\x98\x80 1\n")}) {
        std::vector<std::string> withNone = weigh;
        withNone.insert(withNone.end(), {"--idf", none, article});
        EXPECT_EQ(run(withNone), 1);
        EXPECT_EQ(err(), "lumrask-cli: No word and IDF in " + none + "\n");
        EXPECT_EQ(out(), "");
    }
    // Refused before the work, an existing table untouched.
    const std::string table = readFile(idf);
    // A folder that is missing, a file in place of one, and two ways of naming a folder. "new/"
    // does not exist, but the slash at its end says a folder is meant.
    for (const auto& [target, reason] : std::vector<std::pair<std::string, std::string>>{
             {path("none/idf.txt"), "No such file or directory"},
             {path("4.txt/idf.txt"), "Not a directory"},
             {dir_.string(), "Is a directory"},
             {path("new/"), "Is a directory"},
         }) {
        EXPECT_EQ(run({"--make-idf", target, article}), 1);
        EXPECT_EQ(err(), "lumrask-cli: Cannot write file " + target + ": " + reason + "\n");
        EXPECT_EQ(out(), "");
    }
    // None of the failed runs named this table as its target, and it must still hold what the last
    // successful one wrote.
    EXPECT_EQ(readFile(idf), table);
}

// Over a corpus, the table is what is wanted, not millions of lines of results: they come only
// when --format or --summary asks for them, and the table alone gets a line of what it holds.
TEST_F(CliCorpus, TheIdfTableAloneUnlessTheResultsAreAskedFor) {
    const std::string idf = path("idf.txt");
    const std::vector<std::string> corpus{first_, second_, empty_};
    EXPECT_EQ(run({"--make-idf", idf, first_, second_, empty_}), 0) << err();
    EXPECT_EQ(out(), "");
    // The line goes to standard error, which keeps standard output empty for a caller that takes
    // it as data.
    EXPECT_EQ(err(), "lumrask-cli: 3 articles read, 4 words in the IDF table " + idf + "\n");
    const std::string table = readFile(idf);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << table;

    for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>>{
             {"-f", "tsv"}, {"--format=jsonl"}, {"-f", "csv", "--rank", "weight"}, {"--summary"}}) {
        SCOPED_TRACE(asked[0]);
        std::vector<std::string> args = asked;
        args.insert(args.end(), corpus.begin(), corpus.end());
        EXPECT_EQ(run(args), 0) << err();
        const std::string results = out();
        // Two empty outputs would also be equal, so the first must hold something before the
        // comparison below means anything.
        EXPECT_NE(results, "");
        // The same arguments run again with the table added in front. The results must be
        // identical, the line about the table absent, and the table the same as the one made
        // alone.
        args.insert(args.begin(), {"--force", "--make-idf", path("asked.txt")});
        EXPECT_EQ(run(args), 0) << err();
        EXPECT_EQ(out(), results);
        EXPECT_EQ(err(), "");
        EXPECT_EQ(readFile(path("asked.txt")), table);
    }
}

TEST_F(CliCorpus, NoArticleReadMakesNoIdfTable) {
    const std::string idf = write("idf.txt", "b 0\n");
    std::filesystem::create_directories(dir_ / "empty");
    struct Case {
        std::vector<std::string> inputs;
        std::string err;
    };
    const std::string notWritten =
        "lumrask-cli: No article was read: the IDF table " + idf + " is not written\n";
    // An empty list, otherwise no error, fails here because a table needs an article to divide by.
    // The message about the table comes after the one that explains why nothing was read.
    for (const Case& c : std::vector<Case>{
             {{path("empty")},
              "lumrask-cli: No file in " + path("empty") +
                  " matches *.txt, *.html, *.htm, *.md, *.docx, *.odt or *.pdf\n"},
             {{"--files-from", write("list", "")}, ""},
             {{path("missing.txt")},
              "lumrask-cli: Cannot open file " + path("missing.txt") +
                  ": No such file or directory\n"},
         }) {
        SCOPED_TRACE(c.inputs.back());
        std::vector<std::string> args{"--force", "--make-idf", idf};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out(), "");
        EXPECT_EQ(err(), c.err + notWritten);
        // Even --force does not let an unsuccessful run touch the table that is there.
        EXPECT_EQ(readFile(idf), "b 0\n");
    }
    // The same without an old table: no empty file may be left behind under the name.
    std::filesystem::remove(idf);
    EXPECT_EQ(run({"--make-idf", idf, path("empty")}), 1);
    EXPECT_FALSE(std::filesystem::exists(idf));
}

// A new table takes what the umask leaves of rw-rw-rw-; a replaced one keeps its permissions.
TEST_F(CliCorpus, TheIdfTableTakesTheUsualPermissions) {
    const std::string idf = path("idf.txt");
    const auto mode = [](const std::string& file) {
        struct stat st {};
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // give one back. The mask then drops the file type and keeps the permission bits.
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_mode & 07777;
    };
    // A umask chosen by the test makes the result known: 0666 without the bits of 027 is 0640,
    // whatever the user's own setting is.
    const mode_t before = ::umask(027);
    EXPECT_EQ(run({"--make-idf", idf, first_}), 0) << err();
    EXPECT_EQ(mode(idf), 0640u);
    ::chmod(idf.c_str(), 0604);
    EXPECT_EQ(run({"--make-idf", idf, "--force", first_}), 0) << err();
    // 0604 lets others read but not the group, which this umask can never produce for a new file.
    // So the bits can only have come from the replaced one.
    EXPECT_EQ(mode(idf), 0604u);
    ::umask(before);
}

// A folder as the test below looks at it afterwards: each entry, in its subfolders too, with its
// kind or, for a link, what it names.
std::string describeFolder(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // The entry's own kind is asked for, not that of what a link leads to. A link to a FIFO
        // would otherwise be listed as a FIFO, and a link that was replaced by its target would go
        // unnoticed.
        const std::filesystem::file_status status = entry.symlink_status();
        using std::filesystem::file_type;
        switch (status.type()) {
            case file_type::symlink:
                lines.push_back(name + " -> " + std::filesystem::read_symlink(entry).string());
                break;
            case file_type::fifo:
                lines.push_back(name + ": fifo");
                break;
            case file_type::socket:
                lines.push_back(name + ": socket");
                break;
            case file_type::directory:
                lines.push_back(name + ": folder");
                break;
            default:
                lines.push_back(name + ": file");
        }
    }
    // A folder is walked in no fixed order, so the lines are sorted to compare with a fixed text.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The IDF table and the workbook go alike where their names say: a FIFO is written through, a
// link's file is replaced where it stands and the link kept, an existing file only with --force;
// what is no file to write is refused by name before the work, everything left as it was.
TEST_F(CliCorpus, EachOutputIsWrittenAsItsTargetAsks) {
    namespace fs = std::filesystem;
    // What differs between the two kinds of output, so that one table of cases serves both. A null
    // or missing content function would fail on the first use, so both entries set it.
    struct Output {
        std::string option;
        std::string noun;                                             // in its errors
        std::function<std::string(const std::string& file)> content;  // as the test compares it
        std::string done;  // on standard error once written, with {t} as in the cases
    };
    const std::vector<Output> outputs{
        {"--make-idf", "file", [](const std::string& file) { return readFile(file); },
         "lumrask-cli: 1 article read, 4 words in the IDF table {t}/out\n"},
        {"--xlsx", "workbook",
         [this](const std::string& file) {
             // openpyxl goes by the name's ending.
             const std::string named = write("read.xlsx", readFile(file));
             return QJsonDocument(workbookRows(named)).toJson(QJsonDocument::Compact).toStdString();
         },
         ""},
    };
    // A case sets up the folder, then says what is expected of the run and of the folder
    // afterwards. An empty err stands for success; an empty written, reader or kept turns that
    // check off.
    struct Case {
        const char* name;
        std::function<void(const fs::path& t)> setup;  // in the folder t, whose "out" is the target
        bool force;
        std::string written;    // what in t gets the content ("" when refused)
        std::string reader;     // the FIFO in t that the test reads from while the tool runs
        std::string err;        // with {noun} for the output's noun and {t} for t
        std::string after;      // the folder afterwards
        std::string kept = {};  // the file in t that still holds what it held
    };
    const auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); };
    const auto file = [](const fs::path& at) { std::ofstream(at) << "old"; };
    // create_symlink takes what the link names first and the link second; the lambda turns this
    // round so that it reads like the other two, with the place first.
    const auto link = [](const fs::path& at, const std::string& to) { fs::create_symlink(to, at); };
    const std::string exists = "lumrask-cli: {t}/out already exists (use --force to replace it)\n";
    // A FIFO needs no --force, since nothing stored is lost by writing to it. With --force the
    // target of a link gets the new content and the link stays; a link to a missing file and a
    // socket are refused even then.
    const std::vector<Case> cases{
        {"a FIFO", [&](const fs::path& t) { fifo(t / "out"); }, false, "", "out", "",
         "out: fifo\n"},
        {"a link to a FIFO",
         [&](const fs::path& t) {
             fifo(t / "fifo");
             link(t / "out", "fifo");
         },
         false, "", "fifo", "", "fifo: fifo\nout -> fifo\n"},
        {"a file", [&](const fs::path& t) { file(t / "out"); }, false, "", "", exists,
         "out: file\n", "out"},
        {"a file, with --force", [&](const fs::path& t) { file(t / "out"); }, true, "out", "", "",
         "out: file\n"},
        {"a link to a file",
         [&](const fs::path& t) {
             file(t / "file");
             link(t / "out", "file");
         },
         false, "", "", exists, "file: file\nout -> file\n", "file"},
        {"a link to a file in another folder, with --force",
         [&](const fs::path& t) {
             fs::create_directory(t / "sub");
             file(t / "sub/table");
             link(t / "out", "sub/table");
         },
         true, "sub/table", "", "", "out -> sub/table\nsub/table: file\nsub: folder\n"},
        {"a link to a missing file, with --force",
         [&](const fs::path& t) { link(t / "out", "gone"); }, true, "", "",
         "lumrask-cli: Cannot write {noun} {t}/out: it is a link to the missing file {t}/gone\n",
         "out -> gone\n"},
        {"a socket",
         [](const fs::path& t) {
             // Binding makes the socket's entry in the folder, and it stays there after the
             // descriptor is closed. Nothing listens on it, which does not matter for a refusal by
             // kind.
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, (t / "out").c_str());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         true, "", "", "lumrask-cli: Cannot write {noun} {t}/out: it is a socket\n",
         "out: socket\n"},
    };
    const auto replace = [](std::string text, const std::string& what, const std::string& with) {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
            text.replace(at, what.size(), with);
            // The search goes on after the inserted text, so a replacement that contains the
            // searched text cannot make the loop endless.
            at += with.size();
        }
        return text;
    };
    const fs::path t = dir_ / "t";  // short: a socket's name has room for 107 bytes
    for (const Output& output : outputs) {
        // What a new file gets.
        const std::string created = path("new" + output.option);
        // A plain run to a new file gives the content that the written targets and the FIFOs are
        // measured against below.
        EXPECT_EQ(run({output.option, created, first_}), 0) << err();
        const std::string expected = output.content(created);
        for (const Case& c : cases) {
            SCOPED_TRACE(output.option + ": " + c.name);
            // Each case starts from an empty folder, or entries of the one before would appear in
            // its description.
            fs::remove_all(t);
            fs::create_directory(t);
            c.setup(t);
            // Opened before the tool writes, so that neither waits for the other; room for all.
            const int reader =
                c.reader.empty() ? -1 : ::open((t / c.reader).c_str(), O_RDONLY | O_NONBLOCK);
            // The test reads only after run has returned, on the same thread. Output larger than
            // the pipe would block the tool for ever, so the pipe is asked to hold 1 MiB.
            if (reader >= 0) ::fcntl(reader, F_SETPIPE_SZ, 1 << 20);
            std::vector<std::string> args{output.option, (t / "out").string(), first_};
            if (c.force) args.insert(args.begin(), "--force");
            EXPECT_EQ(run(args), c.err.empty() ? 0 : 1);
            EXPECT_EQ(err(),
                      replace(replace(c.err.empty() ? output.done : c.err, "{noun}", output.noun),
                              "{t}", t.string()));
            if (reader >= 0) {
                std::string got;
                char chunk[4096];
                // The tool has closed its end by now, so read gives what the pipe still holds and
                // then 0. If nothing had been written, the text would be empty and the comparison
                // below would fail.
                for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
                    got.append(chunk, n);
                ::close(reader);
                EXPECT_EQ(output.content(write("from-fifo", got)), expected);
            }
            if (!c.written.empty()) {
                EXPECT_EQ(output.content((t / c.written).string()), expected);
            }
            // The full listing catches what the content checks cannot: a temporary file left over,
            // a link turned into a file, or a FIFO replaced.
            EXPECT_EQ(describeFolder(t), c.after);
            if (!c.kept.empty()) {
                EXPECT_EQ(readFile(t / c.kept), "old");
            }
        }
    }
}

// "-" names standard output, which then takes the IDF table, or the workbook, in place of the
// results; no file of that name is made.
TEST_F(CliCorpus, AnOutputNamedDashGoesToStandardOutput) {
    const auto previous = std::filesystem::current_path();
    // A file wrongly made under the name "-" would land in the current directory, so the test
    // works from the folder it looks into at the end.
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run({"--make-idf", "-", first_, second_, empty_}), 0) << err();
    EXPECT_EQ(out(), "b 0.405465108108\nab 0.405465108108\n" + kTian + " 0.405465108108\n" +
                         kBeijing + " 1.09861228867\n");
    EXPECT_EQ(run({"--xlsx", "-", first_}), 0) << err();
    // The captured bytes are saved under a name that ends in .xlsx, and must then give the same
    // cells as a workbook written straight to a file. Any other text mixed into standard output
    // would spoil the file.
    const std::string fromStandardOutput = write("from-standard-output.xlsx", out());
    EXPECT_EQ(run({"--xlsx", path("file.xlsx"), first_}), 0) << err();
    EXPECT_EQ(workbookRows(fromStandardOutput), workbookRows(path("file.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace lumrask::cli
