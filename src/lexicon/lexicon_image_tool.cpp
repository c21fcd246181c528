// Run by the build: writes the image of a compressed lexicon (lexicon_image.h), loaded as the
// program loads it without an image, for the program to embed.
//
//   lumrask_lexicon_image_tool RESOURCE IMAGE

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/error.h"
#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon_image.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCE IMAGE\n", argv[0]);
        return 2;
    }
    try {
        const std::string bytes = lumrask::readWholeFile(argv[1]);
        const std::span resource(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size());
        lumrask::LexiconList list;
        lumrask::buildLexiconFromResource(list, resource);
        const std::vector<unsigned char> image = lumrask::writeLexiconImage(list, resource);
        // Written beside its name and then moved into place: an interrupted build leaves no
        // image cut short for the next one to take as made.
        const std::filesystem::path path = argv[2];
        const std::filesystem::path scratch = path.string() + ".part";
        {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
            out.close();
            if (!out) lumrask::throwCannotWriteFile(scratch.string());
        }
        std::filesystem::rename(scratch, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
