#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lumrask {

// How often words occur in a large corpus (jieba's dict.txt) and how rare they are across its
// documents (jieba's IDF), for the entries of the system lexicon, and how often single characters
// occur: what segmenting an article weighs its words by. The built-in table is made for the
// built-in lexicon by tools/build_keyword_data.py; tests make small ones.
class WordStatistics {
  public:
    static constexpr size_t kCharacterCodes = 0x10000;

    // Per lexicon entry its frequency (0: unknown) and IDF (0: unknown); per character code (as
    // EntryTrie::walk gives them) its frequency, or empty for none known; the corpus's total
    // frequency (at least the sum of the others).
    WordStatistics(std::vector<uint32_t> entryFrequency, std::vector<float> entryIdf,
                   std::vector<uint32_t> characterFrequency, uint64_t total);

    WordStatistics(WordStatistics&&) = default;
    WordStatistics(const WordStatistics&) = delete;
    WordStatistics& operator=(const WordStatistics&) = delete;

    // The table of resource "F3" of type "WORDSTATS" (layout in tools/build_keyword_data.py),
    // checked against the compressed lexicon it was made for. Fails with "Resource F3 is
    // damaged" or "Resource F3 does not belong to the system lexicon". The data is not copied.
    static WordStatistics fromResource(std::span<const unsigned char> resource,
                                       std::span<const unsigned char> lexiconResource);
    // The built-in table, loaded on first use.
    static const WordStatistics& builtIn();

    size_t entryCount() const { return frequency_.size(); }
    uint32_t entryFrequency(uint32_t entry) const { return frequency_[entry]; }
    float entryIdf(uint32_t entry) const { return idf_[entry]; }
    std::span<const float> entryIdfs() const { return idf_; }
    // logProbabilityOf(entryFrequency(entry)) as a float, worked out once when the table is
    // made, and the entry's IDF, side by side: the recommended view reads both of every keyword
    // found.
    struct EntryFigures {
        float logProbability;
        float idf;
    };
    const EntryFigures& entryFigures(uint32_t entry) const { return entryFigures_[entry]; }
    float entryLogProbability(uint32_t entry) const { return entryFigures_[entry].logProbability; }
    // log(frequency / total) of a single character; characters of unknown frequency count once.
    double characterLogProbability(uint16_t code) const { return characterLogProbability_[code]; }
    // log(frequency / total) of a word that occurs `frequency` times (at least once).
    double logProbabilityOf(uint64_t frequency) const;
    uint64_t total() const { return total_; }

  private:
    WordStatistics() = default;
    void workOutLogProbabilities(std::span<const uint32_t> characterFrequency);

    std::vector<uint32_t> ownFrequency_;
    std::vector<float> ownIdf_;
    std::span<const uint32_t> frequency_;
    std::span<const float> idf_;
    std::vector<float> characterLogProbability_;  // float: the segmentation reads one per character
    std::vector<EntryFigures> entryFigures_;
    uint64_t total_ = 1;
    double logTotal_ = 0;
};

}  // namespace lumrask
