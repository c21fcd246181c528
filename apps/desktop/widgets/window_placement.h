#pragma once

namespace lumrask::widgets {

struct WindowPosition {
    int left;
    int top;
    bool operator==(const WindowPosition&) const = default;
};

// Where a window of the given outer size stands centred on a screen. The halves are truncated
// toward zero, so a window wider than the screen gets a negative left edge: 639 - 696 gives
// -57, and -57 / 2 is -28.
WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

}  // namespace lumrask::widgets
