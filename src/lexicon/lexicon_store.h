#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lexicon/lexicon_list.h"

namespace lumrask {

// The process-wide lexicon store of the desktop program. The lists are made and filled when
// the main window is created and destroyed when it closes; everything else takes lists as
// arguments.
extern std::unique_ptr<LexiconList> iSysKeyWordsList;
extern std::unique_ptr<LexiconList> iUseKeyWordsList;
extern int32_t iSysKeyCount;
extern int32_t iUseKeyCount;
extern std::string iUseKeyDir;  // the default user lexicon's path, set once at start-up

}  // namespace lumrask
