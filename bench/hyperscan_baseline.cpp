/*
 * Restores a literal database from the cache file, or compiles the lexicon's non-empty entries and
 * writes the cache, then counts hits per entry in an article. A pattern's id is its entry index,
 * which ties lengths, counts and callback together. Counting first marks where characters start,
 * then scans, and the callback checks each hit against those marks. The scratch space and buffers
 * are reused, so calls on one object must not overlap.
 */
#include "hyperscan_baseline.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumrask::bench {

namespace {

void check(hs_error_t result, const char* what) {
    if (result != HS_SUCCESS) throw std::runtime_error(std::string(what) + " failed");
}

struct Context {
    const std::vector<uint32_t>& lengths;
    const std::vector<uint8_t>& characterStart;
    std::vector<uint32_t>& counts;
};

int onMatch(unsigned id, unsigned long long, unsigned long long to, unsigned, void* data) {
    auto& c = *static_cast<Context*>(data);
    // `to` is the offset just past the hit, so a 4-byte entry ending at 10 started at 6. The start
    // is derived because Hyperscan does not report it unless a pattern asks for it.
    if (c.characterStart[to - c.lengths[id]]) ++c.counts[id];
    return 0;
}

}  // namespace

HyperscanBaseline::HyperscanBaseline(const LexiconList& list, const std::string& cacheFile) {
    std::vector<const char*> expressions;
    std::vector<size_t> lens;
    std::vector<unsigned> ids, flags;
    for (int32_t e = 0; e < list.count(); ++e) {
        // Pushed before the empty check, so lengths_ stays indexed by entry even though empty
        // entries are never compiled.
        lengths_.push_back(static_cast<uint32_t>(list.entry(e).size()));
        if (list.entry(e).empty()) continue;
        expressions.push_back(list.entry(e).data());
        lens.push_back(list.entry(e).size());
        ids.push_back(static_cast<unsigned>(e));
        flags.push_back(0);
    }
    std::ifstream cached(cacheFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(cached)), {});
    // A missing, empty or unreadable cache leads to a compile. A readable one is not compared with
    // `list`, so it must come from the same lexicon.
    if (bytes.empty() ||
        hs_deserialize_database(bytes.data(), bytes.size(), &database_) != HS_SUCCESS) {
        hs_compile_error_t* error = nullptr;
        if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lens.data(),
                                 static_cast<unsigned>(expressions.size()), HS_MODE_BLOCK, nullptr,
                                 &database_, &error) != HS_SUCCESS) {
            const std::string message = error ? error->message : "unknown error";
            hs_free_compile_error(error);
            throw std::runtime_error("Hyperscan compile: " + message);
        }
        char* serialized = nullptr;
        size_t size = 0;
        check(hs_serialize_database(database_, &serialized, &size), "hs_serialize_database");
        std::ofstream(cacheFile, std::ios::binary).write(serialized, static_cast<long>(size));
        free(serialized);
    }
    check(hs_alloc_scratch(database_, &scratch_), "hs_alloc_scratch");
    counts_.assign(lengths_.size(), 0);
}

HyperscanBaseline::~HyperscanBaseline() {
    hs_free_scratch(scratch_);
    hs_free_database(database_);
}

const std::vector<uint32_t>& HyperscanBaseline::count(std::string_view article) {
    std::fill(counts_.begin(), counts_.end(), 0);
    characterStart_.assign(article.size() + 1, 0);
    for (size_t k = 0; k < article.size();) {
        characterStart_[k] = 1;
        const auto b = static_cast<unsigned char>(article[k]);
        // A lead byte takes its trail byte with it, except at the very end. For 61 B5 C4, offsets
        // 0 and 1 are marked and 2 is not.
        k += (b >= 0x81 && b <= 0xFE && k + 1 < article.size()) ? 2 : 1;
    }
    Context context{lengths_, characterStart_, counts_};
    check(hs_scan(database_, article.data(), static_cast<unsigned>(article.size()), 0, scratch_,
                  onMatch, &context),
          "hs_scan");
    // The reference is to a member that the next call overwrites.
    return counts_;
}

}  // namespace lumrask::bench
