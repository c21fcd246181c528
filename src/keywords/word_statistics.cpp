/*
 * Turns per-entry frequencies and IDFs, plus per-character frequencies, into log probabilities
 * ready for lookup. The figures come either from vectors the object owns or from a resource read
 * in place; both routes set the spans and total_ first, then call workOutLogProbabilities. After
 * that, lookups only read.
 */
#include "keywords/word_statistics.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "lexicon/system_lexicon.h"
#include "platform/embedded_resource.h"

namespace lumrask {

static_assert(std::endian::native == std::endian::little, "the resources are little-endian");

WordStatistics::WordStatistics(std::vector<uint32_t> entryFrequency, std::vector<float> entryIdf,
                               std::vector<uint32_t> characterFrequency, uint64_t total)
    : ownFrequency_(std::move(entryFrequency)), ownIdf_(std::move(entryIdf)) {
    // A short IDF list is padded with 0 (unknown) and a long one cut, since entryFigures_ reads an
    // IDF for every frequency. Resizing may reallocate, so the spans are taken afterwards; they
    // survive a move of the object because vectors hand over their buffers.
    ownIdf_.resize(ownFrequency_.size(), 0.0f);
    frequency_ = ownFrequency_;
    idf_ = ownIdf_;
    total_ = std::max<uint64_t>(total, 1);
    workOutLogProbabilities(characterFrequency);
}

void WordStatistics::workOutLogProbabilities(std::span<const uint32_t> characterFrequency) {
    // Must come first: logProbabilityOf subtracts logTotal_.
    logTotal_ = std::log(static_cast<double>(total_));
    characterLogProbability_.assign(kCharacterCodes, static_cast<float>(-logTotal_));
    for (size_t c = 0; c < characterFrequency.size() && c < kCharacterCodes; ++c) {
        if (characterFrequency[c] != 0)
            characterLogProbability_[c] =
                static_cast<float>(logProbabilityOf(characterFrequency[c]));
    }
    // Most entries are rare words, of the same few small frequencies: those are looked up.
    constexpr uint32_t kSmall = 4096;
    std::vector<float> small(kSmall);
    for (uint32_t f = 0; f < kSmall; ++f) small[f] = static_cast<float>(logProbabilityOf(f));
    entryFigures_.resize(frequency_.size());
    for (size_t e = 0; e < frequency_.size(); ++e) {
        const uint32_t f = frequency_[e];
        entryFigures_[e] = {f < kSmall ? small[f] : static_cast<float>(logProbabilityOf(f)),
                            idf_[e]};
    }
}

double WordStatistics::logProbabilityOf(uint64_t frequency) const {
    // Frequency 0 counts as 1, which avoids log(0). With a total of 10000, frequency 100 gives
    // log(0.01), about -4.6.
    return std::log(static_cast<double>(std::max<uint64_t>(frequency, 1))) - logTotal_;
}

WordStatistics WordStatistics::fromResource(std::span<const unsigned char> resource,
                                            std::span<const unsigned char> lexiconResource) {
    constexpr size_t kHeader = 32;
    auto field = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, resource.data() + at, 4);
        return v;
    };
    // The length is tested first, as field reads without a bounds check.
    if (resource.size() < kHeader || std::memcmp(resource.data(), "LKWS", 4) != 0 ||
        field(4) != 1) {
        throwResourceDamaged("F3");
    }
    const uint64_t entries = field(16);
    // Each entry takes 4 bytes of frequency and 4 of IDF: 10 entries need 32 + 80 + 262144 bytes.
    // The alignment matters because the arrays are read in place.
    if (resource.size() != kHeader + entries * 8 + kCharacterCodes * 4 ||
        reinterpret_cast<uintptr_t>(resource.data()) % alignof(uint32_t) != 0) {
        throwResourceDamaged("F3");
    }
    const auto crc = crc32(crc32(0, nullptr, 0), lexiconResource.data(),
                           static_cast<uInt>(lexiconResource.size()));
    if (field(8) != lexiconResource.size() || field(12) != crc) throwResourceMismatch("F3");

    WordStatistics s;
    const auto* words = reinterpret_cast<const uint32_t*>(resource.data() + kHeader);
    // These spans point into the resource, which must outlive the result.
    s.frequency_ = {words, entries};
    s.idf_ = {reinterpret_cast<const float*>(words + entries), entries};
    s.total_ = std::max<uint32_t>(field(20), 1);
    s.workOutLogProbabilities({words + 2 * entries, kCharacterCodes});
    return s;
}

const WordStatistics& WordStatistics::builtIn() {
    static const WordStatistics statistics =
        fromResource(findResource("f3", "wordstats"), systemLexiconResource());
    return statistics;
}

}  // namespace lumrask
