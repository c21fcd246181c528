// The vector code's functions give what their plain twins give, on random input drawn near the
// edges they decide at; and GBK's character rules, which the index reads text by.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "simd/bytes16.h"
#include "text/gbk_rules.h"

namespace lumrask {
namespace {

#if LUMRASK_SSE2
// Bytes mostly at the edges of the lead bytes' range, where a signed comparison would slip.
std::array<unsigned char, 16> randomBytes(std::mt19937& random) {
    constexpr unsigned char kEdges[] = {0x00, 0x01, 0x40, 0x7F, 0x80, 0x81,
                                        0xAF, 0xB0, 0xB1, 0xFE, 0xFF};
    std::array<unsigned char, 16> bytes;
    for (unsigned char& b : bytes) {
        b = random() % 4 == 0 ? static_cast<unsigned char>(random())
                              : kEdges[random() % std::size(kEdges)];
    }
    return bytes;
}

TEST(VectorCode, GivesWhatThePlainCodeGives) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const std::array<unsigned char, 16> b = randomBytes(random);
        ASSERT_EQ((simd::sse2::bytesWithin16<0x81, 0xFE>(b.data())),
                  (simd::plain::bytesWithin16<0x81, 0xFE>(b.data())));
        ASSERT_EQ((simd::sse2::bytesWithin16<0xB0, 0xB0>(b.data())),
                  (simd::plain::bytesWithin16<0xB0, 0xB0>(b.data())));
        std::array<uint16_t, 16> vector{}, plain{};
        simd::sse2::storePairs16(b.data(), vector.data());
        simd::plain::storePairs16(b.data(), plain.data());
        ASSERT_EQ(vector, plain);
        simd::sse2::storeHigh16(b.data(), vector.data());
        simd::plain::storeHigh16(b.data(), plain.data());
        ASSERT_EQ(vector, plain);
        simd::sse2::storeLow16(b.data(), vector.data());
        simd::plain::storeLow16(b.data(), plain.data());
        ASSERT_EQ(vector, plain);
        // ASCII throughout, or but for one byte anywhere.
        std::array<unsigned char, 16> ascii = b;
        for (unsigned char& a : ascii) a &= 0x7F;
        if (round % 2 == 1) ascii[random() % 16] = b[0];
        ASSERT_EQ(simd::sse2::ascii16(ascii.data()), simd::plain::ascii16(ascii.data()));
        ASSERT_EQ(simd::sse2::ascii16(b.data()), simd::plain::ascii16(b.data()));
        // Lanes of none, some or all equal, zero among them or not.
        const uint32_t value = random() % 3 == 0 ? 0 : static_cast<uint32_t>(random());
        alignas(16) uint32_t lanes[4];
        for (uint32_t& lane : lanes) {
            const auto pick = random() % 3;
            lane = pick == 0 ? value : pick == 1 ? 0 : static_cast<uint32_t>(random());
        }
        ASSERT_EQ(simd::sse2::lanesEqual4(lanes, value), simd::plain::lanesEqual4(lanes, value));
    }
}
#else
TEST(VectorCode, GivesWhatThePlainCodeGives) { GTEST_SKIP() << "built with the plain code only"; }
#endif

TEST(GbkRules, SplitTextIntoCharactersFromItsFirstByte) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        size_t characters;
    };
    const Case cases[] = {
        {""sv, 0},
        {"ab"sv, 2},
        {"\xB0\xA1\xB0\xA1"sv, 2},
        {"a\x81\x40"sv, 2},     // a trail byte may be any byte
        {"\x81\x81\x81"sv, 2},  // a run of lead bytes pairs up from its first
        {"\xB0"sv, 1},          // a lead byte at the end is one
        {"\x80\xFF\x7F"sv, 3},  // 0x80 and 0xFF lead nothing
        {"\xFE\x00\x01"sv, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::characterCount(c.text), c.characters) << c.text;
}

TEST(GbkRules, FindTheNextCharacterStart) {
    // a, then three characters of two bytes, then b: starts at 0, 1, 3, 5, 7.
    constexpr std::string_view text = "a\xB0\xA1\xB0\xB0\xA1\xA1z";
    constexpr size_t next[] = {0, 1, 3, 3, 5, 5, 7, 7, 8};
    for (size_t pos = 0; pos <= text.size(); ++pos)
        EXPECT_EQ(gbk::characterStartFrom(text, pos), next[pos]) << "from " << pos;
    static_assert(gbk::characterLength("\xB0", 0) == 1 && gbk::characterLength("\xB0\xA1", 0) == 2);
}

}  // namespace
}  // namespace lumrask
