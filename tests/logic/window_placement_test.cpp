// Centring a window on the screen, as every window does when it is made.
#include "widgets/window_placement.h"

#include <gtest/gtest.h>

namespace lumrask::widgets {
namespace {

struct Screen {
    const char* name;
    int width, height;
    WindowPosition position;  // of the main window's 696 x 415 outer frame
};

class Centring : public testing::TestWithParam<Screen> {};

TEST_P(Centring, TruncatesTheHalvesTowardZero) {
    EXPECT_EQ(centredPosition(GetParam().width, GetParam().height, 696, 415), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Cases, Centring,
                         testing::Values(Screen{"Screen1024x768", 1024, 768, {164, 176}},
                                         Screen{"Wide1025Gives329Halved", 1025, 768, {164, 176}},
                                         Screen{"Wide639GivesMinus57Halved", 639, 480, {-28, 32}},
                                         Screen{"TheWindowsOwnSize", 696, 415, {0, 0}},
                                         Screen{"LowerThanTheWindow", 800, 400, {52, -7}},
                                         Screen{"Screen1920x1080", 1920, 1080, {612, 332}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumrask::widgets
