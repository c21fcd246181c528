#include "app/link_text.h"

#include <QUrl>
#include <algorithm>

#include "base/error.h"

namespace lumrask {

namespace {

constexpr std::string_view kPrefix = "0x";

// The text "0x" + digits read as a 32-bit integer, as the platform's integer parser reads it.
int32_t parseHexToken(std::string_view digits) {
    const std::string text = std::string(kPrefix) + std::string(digits);
    if (digits.empty()) throwInvalidInteger(text);
    uint64_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            throwInvalidInteger(text);
        }
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu) throwInvalidInteger(text);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Cuts the first token off w: its digits run from after its "0x" up to the next "0x".
int32_t cutToken(std::string_view& w) {
    w.remove_prefix(std::min(w.size(), kPrefix.size()));
    const size_t next = w.find(kPrefix);
    const std::string_view digits =
        next == std::string_view::npos ? std::string_view{} : w.substr(0, next);
    if (next != std::string_view::npos) w.remove_prefix(next);
    return parseHexToken(digits);
}

uint8_t keyOf(int32_t keyNumber, const LinkKey& key) {
    return static_cast<uint8_t>(keyNumber / key.divisor - key.offset);
}

void appendToken(std::string& text, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    text += kPrefix;
    text += digits;
}

}  // namespace

// The front page of Chinese Wikinews, with key number 4939.
const std::string_view kArticleLinkText =
    "0x180x134B0x570x4B0x4B0x4F0x520x890x960x960x490x570x950x4E0x580x5A0x580x550x5C0x4E0x520x95"
    "0x560x510x5E0x960x";

std::string DecodeLinkText(std::string_view linkText, const LinkKey& key) {
    std::string_view w = linkText;
    const int32_t n = cutToken(w);
    const uint8_t k = keyOf(cutToken(w), key);
    std::string address;
    for (int32_t i = 0; i < n; ++i) {
        if (w.empty()) break;
        auto b = static_cast<uint8_t>(cutToken(w));
        b = static_cast<uint8_t>(b - k + key.firstCharOffset);
        b = static_cast<uint8_t>(b - k - key.secondCharOffset);
        b = static_cast<uint8_t>(b ^ k);
        address += static_cast<char>(b);
    }
    // The bytes are a zero-terminated string: every token is still read, and checked, but
    // the address ends at its first zero byte.
    address.resize(std::min(address.size(), address.find('\0')));
    return address;
}

std::string EncodeLinkText(std::string_view address, int32_t keyNumber, const LinkKey& key) {
    const uint8_t k = keyOf(keyNumber, key);
    std::string text;
    appendToken(text, static_cast<uint32_t>(address.size()));
    appendToken(text, static_cast<uint32_t>(keyNumber));
    for (const char c : address) {
        const auto b = static_cast<uint8_t>((static_cast<uint8_t>(c) ^ k) + k +
                                            key.secondCharOffset + k - key.firstCharOffset);
        appendToken(text, b);
    }
    text += kPrefix;
    return text;
}

bool isWebAddress(std::string_view address) {
    const QUrl url(QString::fromStdString(std::string(address)), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace lumrask
