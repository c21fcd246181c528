#pragma once

#include <string>
#include <string_view>

namespace lumrask {

// The text a reader of documents gathers as it walks a file: UTF-8, as the parsers give it,
// turned into UTF-16 once at the end.
class GatheredText {
  public:
    void add(std::string_view utf8) { utf8_ += utf8; }
    void add(char c) { utf8_ += c; }
    // Ends the line unless it is ended (or nothing is written yet): a block closes its line
    // once, however many blocks close there together.
    void endLine() {
        if (!utf8_.empty() && utf8_.back() != '\n') utf8_ += '\n';
    }
    bool atLineStart() const { return utf8_.empty() || utf8_.back() == '\n'; }
    void append(const GatheredText& other) { utf8_ += other.utf8_; }
    const std::string& utf8() const { return utf8_; }
    // A byte sequence that is not UTF-8 becomes U+FFFD.
    std::u16string toUtf16() const;

  private:
    std::string utf8_;
};

}  // namespace lumrask
