/*
 * Centres a window by halving the space left over: (1920 - 800) / 2 = 560.
 */
#include "widgets/window_placement.h"

namespace lumrask::widgets {

WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
    return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2};
}

}  // namespace lumrask::widgets
