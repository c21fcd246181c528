#pragma once

// lumrask-cli's pictures (--chart, --cloud) are drawn by a program of their own, lumrask-pictures,
// run only when they are asked for: drawing needs Qt Gui, whose libraries, linked into
// lumrask-cli, made every start of it more than twice as long.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/recommended_keywords.h"

namespace lumrask::cli {

inline constexpr const char* kPicturesProgram = "lumrask-pictures";

// What the pictures program is to draw, and of which keywords.
struct PictureJob {
    std::optional<std::string> chart;  // the bar chart's file (.png or .svg)
    std::optional<std::string> cloud;  // the word cloud's
    bool force = false;                // replace files that are there
    std::vector<RecommendedKeyword> keywords;
};

// The keywords as the pictures program reads them on its standard input, and back; damaged
// bytes fail with an Error.
std::string encodePictureKeywords(std::span<const RecommendedKeyword> keywords);
std::vector<RecommendedKeyword> decodePictureKeywords(std::string_view bytes);

// Runs the pictures program (beside lumrask-cli, or where the package installs it) on the job,
// and writes what it says into err. Returns whether it drew every picture; fails with an Error
// when it cannot be run.
bool runPicturesProgram(const PictureJob& job, std::ostream& err);

}  // namespace lumrask::cli
