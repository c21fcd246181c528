#pragma once

#include <hs/hs.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/lexicon_list.h"

namespace lumrask::bench {

// The fastest literal matcher at hand, as the benchmarks' baseline: every entry of a lexicon
// compiled once into a Hyperscan block-mode literal database (kept serialized in a cache file,
// since compiling half a million literals takes a while), each hit counted per pattern in the
// callback, hits that do not start at a character start dropped.
class HyperscanBaseline {
  public:
    HyperscanBaseline(const LexiconList& list, const std::string& cacheFile);
    ~HyperscanBaseline();
    HyperscanBaseline(const HyperscanBaseline&) = delete;
    HyperscanBaseline& operator=(const HyperscanBaseline&) = delete;

    // The count of every entry in the article, indexed by entry.
    const std::vector<uint32_t>& count(std::string_view article);

  private:
    hs_database_t* database_ = nullptr;
    hs_scratch_t* scratch_ = nullptr;
    std::vector<uint32_t> lengths_;  // per entry
    std::vector<uint32_t> counts_;
    std::vector<uint8_t> characterStart_;
};

}  // namespace lumrask::bench
