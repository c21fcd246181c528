// Baseline of the whole lumrask-cli process: the same work with Hyperscan's literal matcher
// instead of ours. Reads one article file as lumrask-cli does, counts every system lexicon
// entry in it and prints the entries found, KEYWORD<TAB>COUNT in UTF-8 as lumrask-cli does,
// largest count first.
//
//   lumrask_hyperscan_tool ARTICLE

#include <algorithm>
#include <cstdio>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "hyperscan_baseline.h"
#include "lexicon/system_lexicon.h"
#include "platform/file_system.h"
#include "text/gbk.h"
#include "text/text_decoding.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ARTICLE\n", argv[0]);
        return 2;
    }
    try {
        lumrask::LexiconList list;
        lumrask::loadSystemLexicon(list);
        lumrask::bench::HyperscanBaseline hyperscan(
            list, LUMRASK_BENCH_CACHE_DIR "/hyperscan-system-lexicon.db");
        const std::string article = lumrask::articleFileToGbk(lumrask::readWholeFile(argv[1]));
        const std::vector<uint32_t>& counts = hyperscan.count(article);
        std::vector<int32_t> found;
        for (int32_t e = 0; e < list.count(); ++e) {
            if (counts[e] > 0) found.push_back(e);
        }
        std::stable_sort(found.begin(), found.end(),
                         [&](int32_t a, int32_t b) { return counts[a] > counts[b]; });
        std::string out;
        for (int32_t e : found) {
            out += list.entry(e);
            out += '\t';
            out += std::to_string(counts[e]);
            out += '\n';
        }
        out = lumrask::gbkToUtf8(out);
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
