#pragma once

#include <QString>
#include <cstdint>

#include "lexicon/user_lexicon_file.h"

namespace lumrask {

// The main window's status panels: "内置N词条" for the system lexicon, "用户N词条" for the user
// lexicon, the count in plain decimal digits.
QString sysKeyCountText(int32_t count);
QString useKeyCountText(int32_t count);

// What the user is told after loading a user lexicon whose lines GBK could not all hold.
QString leftOutLinesText(const UserLexiconLoad& load);

}  // namespace lumrask
