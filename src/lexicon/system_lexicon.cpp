/*
 * Looks up the embedded lexicon and its prepared image by name and type, and tries the image
 * first, since a refused one leaves the list free for the full build.
 */
#include "lexicon/system_lexicon.h"

#include "lexicon/lexicon_image.h"
#include "platform/embedded_resource.h"

namespace lumrask {

std::span<const unsigned char> systemLexiconResource() { return findResource("f1", "keywords"); }

std::span<const unsigned char> systemLexiconImage() { return findResource("f5", "index"); }

void loadSystemLexicon(LexiconList& list, std::span<const unsigned char> resource,
                       std::span<const unsigned char> image) {
    if (viewLexiconImage(list, image, resource)) return;
    buildLexiconFromResource(list, resource);
}

}  // namespace lumrask
