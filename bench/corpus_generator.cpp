// Writes a corpus of generated articles of 2-5 KB (GBK) for bench/corpus_bench.sh:
//   lumrask_corpus_gen FOLDER COUNT
// FOLDER/NN/NNNNN.txt, a thousand to a subfolder. The same COUNT gives the same corpus.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "article_generator.h"
#include "lexicon/system_lexicon.h"
#include "text/gbk_rules.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const size_t count = std::stoul(argv[2]);
    lumrask::LexiconList lexicon;
    lumrask::loadSystemLexicon(lexicon);
    // One long article, cut at character starts: generating each piece on its own would
    // shuffle the whole lexicon every time.
    const std::string text = lumrask::bench::makeArticle(lexicon, count * 3600 + 8192);
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> size(2048, 5120);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t end = std::min(text.size(), at + size(random));
        size_t cut = at;
        while (cut < end) cut += lumrask::gbk::characterLength(text, cut);
        end = std::min(cut, text.size());
        char name[64];
        std::snprintf(name, sizeof name, "%02zu/%05zu.txt", i / 1000, i);
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text.substr(at, end - at);
        at = end;
    }
    return 0;
}
