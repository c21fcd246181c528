#pragma once

#include <cstdint>

namespace lumrask {

// Where one lexicon entry stands in the text it was read from.
struct EntrySpan {
    uint32_t offset;
    uint32_t length;
};

}  // namespace lumrask
