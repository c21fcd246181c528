// Word documents and PDFs given to the real lumrask-cli: the keywords of their text, as the
// same text in a plain file gives them; a file its reader cannot read is named, and the others
// go on.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <filesystem>

#include "process_support.h"
#include "support/document_files.h"
#include "support/temp_dir_test.h"

namespace lumrask {
namespace {

using namespace testing_support;
using DocumentInput = TempDirTest;

// The sample article's first lines, cut to lines short enough for a PDF page.
std::vector<std::u16string> sampleLines() {
    const QString text = QString::fromStdString(readFile(LUMRASK_SAMPLE_ARTICLE));
    std::vector<std::u16string> lines;
    for (const QString& paragraph : text.split('\n', Qt::SkipEmptyParts)) {
        for (qsizetype i = 0; i < paragraph.size() && lines.size() < 120; i += 30) {
            lines.push_back(paragraph.mid(i, 30).toStdU16String());
        }
    }
    return lines;
}

std::string utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

std::string docxOf(const std::vector<std::u16string>& lines) {
    std::string body;
    for (const std::u16string& line : lines) {
        // Each character a run of its own: the words are found across runs.
        body += "<w:p>";
        for (char16_t c : line) body += "<w:r><w:t>" + utf8(std::u16string(1, c)) + "</w:t></w:r>";
        body += "</w:p>";
    }
    return makeDocx(body);
}

std::string pdfOf(const std::vector<std::u16string>& lines) {
    std::vector<std::vector<PdfLine>> pages(1);
    for (const std::u16string& line : lines) {
        if (pages.back().size() == 40) pages.emplace_back();
        pages.back().push_back({line, 72, 800 - 18 * static_cast<int>(pages.back().size())});
    }
    return makePdf(pages);
}

TEST_F(DocumentInput, FindsTheKeywordsOfTheTextInside) {
    const std::vector<std::u16string> lines = sampleLines();
    std::string text;
    for (const std::u16string& line : lines) text += utf8(line) + "\n";
    const ProcessResult plain = runProcess("--lexicon system '" + write("a.txt", text) + "'", dir_);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_GT(std::count(plain.out.begin(), plain.out.end(), '\n'), 50);
    EXPECT_NE(plain.out.find("茶馆\t"), std::string::npos);
    for (const auto& [name, bytes] :
         {std::pair{"a.docx", docxOf(lines)}, std::pair{"a.pdf", pdfOf(lines)}}) {
        const ProcessResult run = runProcess("--lexicon system '" + write(name, bytes) + "'", dir_);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(run.out, plain.out) << name;
    }
}

TEST_F(DocumentInput, AFileItsReaderCannotReadIsNamedAndTheOthersGoOn) {
    std::string cut = docxOf({u"茶馆"});
    cut.resize(cut.size() / 2);
    const std::string bad = write("cut.docx", cut);
    const std::string good = write("good.docx", docxOf({u"茶馆里的茶馆"}));
    const ProcessResult run =
        runProcess("--lexicon system --format jsonl '" + bad + "' '" + good + "'", dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lumrask-cli: Cannot read " + bad + " as Word: not a complete zip file\n");
    EXPECT_NE(run.out.find("good.docx"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("茶馆"), std::string::npos) << run.out;
}

// A program without its PDF module beside it, nor in the library folder, says which it missed.
TEST_F(DocumentInput, WithoutThePdfModuleAPdfIsAnErrorNamingIt) {
    const auto tool = dir_ / "bin" / "lumrask-cli";
    std::filesystem::create_directories(tool.parent_path());
    std::filesystem::copy_file(LUMRASK_CLI_PATH, tool);
    const std::string pdf = write("a.pdf", pdfOf({u"茶馆"}));
    const ProcessResult run = runProcess("'" + pdf + "'", dir_, "", tool);
    EXPECT_EQ(run.status, 1);
    const std::string folder = tool.parent_path().string();
    EXPECT_EQ(run.err.substr(0, run.err.find(": /")),
              "lumrask-cli: Cannot read " + pdf +
                  " as PDF: Cannot load lumrask-pdf.so, looked for at " + folder +
                  "/lumrask-pdf.so and " + folder +
                  "/../" LUMRASK_INSTALLED_MODULE_DIR "/lumrask-pdf.so")
        << run.err;
}

}  // namespace
}  // namespace lumrask
