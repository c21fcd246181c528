// The vector code of the Latin character classes against its plain twin, side by side on the
// same random blocks: the SSE2 versions must give what the plain ones give on any input.

#include "simd/latin_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace lumrask::simd {
namespace {

// Codes near every edge the classes tell apart, and random others: ASCII bytes (b << 8, and a
// few with a low byte), the fullwidth and pinyin rows around their letters and digits, the
// ideographic space and its neighbours, and any double-byte code.
std::vector<uint16_t> edgeCodes() {
    std::vector<uint16_t> codes;
    for (unsigned b = 0; b < 0x80; ++b) codes.push_back(static_cast<uint16_t>(b << 8));
    for (const unsigned row : {0xA3u, 0xA8u, 0xA1u, 0xA2u, 0xA9u, 0xB0u}) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            codes.push_back(static_cast<uint16_t>(row << 8 | trail));
    }
    for (const uint16_t c : {0x4101, 0x3F7F, 0x7FFF, 0x8000, 0x80A1, 0xFFFF}) codes.push_back(c);
    return codes;
}

// Blocks of `size` codes: mostly from the edges, some of a single class (all ASCII letters,
// all Chinese), so that the vector code's early ways out are taken too.
class Blocks {
  public:
    explicit Blocks(unsigned seed) : random_(seed), edges_(edgeCodes()) {}

    std::vector<uint16_t> next(size_t size) {
        std::vector<uint16_t> block(size);
        const unsigned kind = random_() % 4;
        for (uint16_t& c : block) {
            if (kind == 0) {
                c = static_cast<uint16_t>(("aZ9?-._+x "[random_() % 10]) << 8);
            } else if (kind == 1) {
                c = static_cast<uint16_t>(0xB0A1 + random_() % 0x3000);
            } else {
                c = edges_[random_() % edges_.size()];
            }
        }
        return block;
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

  private:
    std::mt19937 random_;
    std::vector<uint16_t> edges_;
};

TEST(LatinClasses, CharactersAtSse2GivesThePlainMasks) {
#if LUMRASK_SSE2
    Blocks blocks(1);
    for (int round = 0; round < 200000; ++round) {
        const std::vector<uint16_t> block = blocks.next(16);
        const CharacterMasks plain = charactersAtPlain(block.data());
        const CharacterMasks vector = charactersAtSse2(block.data());
        ASSERT_EQ(vector.blank, plain.blank) << "round " << round;
        ASSERT_EQ(vector.latin, plain.latin) << "round " << round;
    }
#else
    GTEST_SKIP() << "built without the vector code";
#endif
}

TEST(LatinClasses, AsciiBlockAtSse2GivesThePlainBlock) {
#if LUMRASK_SSE2
    Blocks blocks(2);
    for (int round = 0; round < 200000; ++round) {
        const std::vector<uint16_t> block = blocks.next(8);
        const uint32_t inRun = (1u << (1 + blocks.below(8))) - 1;  // a run's first 1 to 8
        char plainSpelling[8] = {}, plainFolded[8] = {}, spelling[8] = {}, folded[8] = {};
        const AsciiBlock plain = asciiBlockAtPlain(block.data(), inRun, plainSpelling, plainFolded);
        const AsciiBlock vector = asciiBlockAtSse2(block.data(), inRun, spelling, folded);
        ASSERT_EQ(vector.ascii, plain.ascii) << "round " << round;
        if (!plain.ascii) continue;
        ASSERT_EQ(vector.question, plain.question) << "round " << round;
        ASSERT_EQ(vector.letters, plain.letters) << "round " << round;
        ASSERT_EQ(vector.breaks, plain.breaks) << "round " << round;
        ASSERT_EQ(std::string(spelling, 8), std::string(plainSpelling, 8)) << "round " << round;
        ASSERT_EQ(std::string(folded, 8), std::string(plainFolded, 8)) << "round " << round;
    }
#else
    GTEST_SKIP() << "built without the vector code";
#endif
}

}  // namespace
}  // namespace lumrask::simd
