// The fixtures of the in-process tests of lumrask-cli: a run with a small system lexicon of its
// own, its output and standard error kept for comparing exactly.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "support/temp_dir_test.h"

namespace lumrask::cli {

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

// The corpus of the summary and IDF tests: b in both lexicons, 天 in the user one.
class CliCorpus : public Cli {
  protected:
    void SetUp() override {
        Cli::SetUp();
        write("lumrask.KeyWords", "b\r\n" + kTianGbk + "\r\n");
        first_ = write("1.txt", kBeijing + "abab" + kTian + "\n" + kBeijing + "b");
        second_ = write("2.txt", kTian + kTian + "ab");
        empty_ = write("3.txt", "");
    }
    std::string first_, second_, empty_;
};

// The recommended view of a user lexicon's keywords: user entries weigh as common words and,
// unknown to the built-in IDF, as its median (11.95). 可以 is a built-in stop word; 天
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

}  // namespace lumrask::cli
