// The link text that keeps the article-download address: scrambling, unscrambling, its errors,
// and which addresses may be handed to the desktop.
#include "app/link_text.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "base/error.h"

namespace lumrask {
namespace {

// Encodes addresses and decodes them again, then feeds the decoder hand-made texts to pin down its
// format and errors. A text is a run of hexadecimal tokens, each opened by 0x: the character count
// N, the key number, one token per character, and a closing 0x. This helper supplies bytes 1 to
// 255 for the round trip; zero is left out because decoding stops there. The last table checks
// which addresses count as web addresses.
std::string everyByteButZero() {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

struct RoundTrip {
    const char* name;
    std::string address;
    int32_t keyNumber;
};

class LinkTextRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(LinkTextRoundTrip, DecodingUndoesEncoding) {
    const std::string text = EncodeLinkText(GetParam().address, GetParam().keyNumber);
    EXPECT_EQ(DecodeLinkText(text), GetParam().address);
}

// The key number is not passed to the decoder, which has to find it in the text itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTextRoundTrip,
    testing::Values(RoundTrip{"ThePage", "https://zh.wikinews.org/", 4939},
                    RoundTrip{"OtherKeyNumbersSameKey", "https://zh.wikinews.org/", 4935},
                    RoundTrip{"AKeyPast255", "http://example.org/a?b=c&d", 9999},
                    RoundTrip{"ANegativeKey", "http://a.b/", 7},
                    RoundTrip{"EveryByteButZero", everyByteButZero(), 5000},
                    RoundTrip{"Empty", "", 4939}),
    [](const auto& info) { return info.param.name; });

TEST(LinkText, TheStoredTextIsTheArticlePage) {
    const std::string address = DecodeLinkText(kArticleLinkText);
    EXPECT_TRUE(isWebAddress(address));
    EXPECT_EQ(QUrl(QString::fromStdString(address)).host().toStdString(), "zh.wikinews.org");
    // The stored text must not show the site's name in readable form.
    EXPECT_EQ(kArticleLinkText.find("wikinews"), std::string_view::npos);
}

TEST(LinkText, AShortNGivesTheFirstNCharacters) {
    std::string text = EncodeLinkText("https://a.b/", 4939);
    // The address has 12 characters, so N is written as C. The check makes sure that the three
    // characters replaced next are exactly the N token.
    ASSERT_TRUE(text.starts_with("0xC0x"));
    text.replace(0, 3, "0x5");
    EXPECT_EQ(DecodeLinkText(text), "https");
}

TEST(LinkText, AZeroByteCutsTheAddress) {
    // The length of 13 is given because a string built from the bare literal would already end at
    // the zero byte, and the decoder would never meet it.
    const std::string text = EncodeLinkText(std::string("http://a\0b.c/", 13), 4939);
    EXPECT_EQ(DecodeLinkText(text), "http://a");
}

struct Malformed {
    const char* name;
    const char* text;
    const char* message;
};

class MalformedLinkText : public testing::TestWithParam<Malformed> {};

// The message is compared in full, since it quotes the token that failed.
TEST_P(MalformedLinkText, IsNotAValidInteger) {
    try {
        DecodeLinkText(GetParam().text);
        FAIL() << "decoded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Expected wherever a token has no digits or is not there at all.
constexpr const char* kNoDigits = "'0x' is not a valid integer value";
// In "0x30x134B0x410x" N is 3 but one character token follows, so the second read finds the bare
// closing 0x. Without that closing 0x even the digits 41 are not accepted. A sign is refused
// although "-1" could be read as a number, and 0x100000000 is the first value that needs 33 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLinkText,
    testing::Values(Malformed{"Empty", "", kNoDigits},
                    Malformed{"OnlyTheClosing0x", "0x", kNoDigits},
                    Malformed{"NoDigitsForN", "0x0x10x", kNoDigits},
                    Malformed{"NotHexadecimal", "0x10x134B0xZZ0x",
                              "'0xZZ' is not a valid integer value"},
                    Malformed{"ASign", "0x10x134B0x-10x", "'0x-1' is not a valid integer value"},
                    Malformed{"FewerTokensThanN", "0x30x134B0x410x", kNoDigits},
                    Malformed{"NoClosing0x", "0x10x134B0x41", kNoDigits},
                    Malformed{"MoreThan32Bits", "0x1000000000x134B0x",
                              "'0x100000000' is not a valid integer value"}),
    [](const auto& info) { return info.param.name; });

struct Address {
    const char* name;
    const char* address;
    bool web;
};

class WebAddress : public testing::TestWithParam<Address> {};

TEST_P(WebAddress, OnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(isWebAddress(GetParam().address), GetParam().web);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebAddress,
                         testing::Values(Address{"Https", "https://zh.wikinews.org/", true},
                                         Address{"Http", "http://zh.wikinews.org/wiki/a", true},
                                         Address{"AFile", "file:///etc/passwd", false},
                                         Address{"AScript", "javascript:alert(1)", false},
                                         Address{"NoScheme", "zh.wikinews.org", false},
                                         Address{"NoHost", "https://", false},
                                         Address{"Empty", "", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask
