#pragma once

#include <cstddef>

#include "base/side_by_side.h"

namespace lumrask {

// Splits work as a machine of `parts` cores would while it lives, whatever this one has.
class SplitAsIfCores {
  public:
    explicit SplitAsIfCores(size_t parts) { splitAsIfCores(parts); }
    ~SplitAsIfCores() { splitAsIfCores(0); }
    SplitAsIfCores(const SplitAsIfCores&) = delete;
    SplitAsIfCores& operator=(const SplitAsIfCores&) = delete;
};

}  // namespace lumrask
