/*
 * Holds the shared lexicon state; both list pointers start out null.
 */
#include "lexicon/lexicon_store.h"

namespace lumrask {

std::unique_ptr<LexiconList> iSysKeyWordsList;
std::unique_ptr<LexiconList> iUseKeyWordsList;
int32_t iSysKeyCount = 0;
int32_t iUseKeyCount = 0;
std::string iUseKeyDir;

}  // namespace lumrask
