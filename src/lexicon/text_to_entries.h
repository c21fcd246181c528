#pragma once

#include <cstdint>
#include <string_view>

#include "index/entry_span.h"
#include "platform/large_buffer.h"

namespace lumrask {

// A lexicon's bytes as loaded.
using LexiconText = LargeVector<char>;

// Splits a byte text into lexicon entries: CR LF, a lone CR and a lone LF each end an entry,
// empty lines give empty entries, a line end at the very end adds none, and the first zero byte
// ends the text. Bytes are not decoded. Texts of 4 GiB or more are refused.
LargeVector<EntrySpan> splitEntries(std::string_view text);

}  // namespace lumrask
