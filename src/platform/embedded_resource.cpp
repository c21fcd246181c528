/*
 * Finds data linked into the program by name and type. A fixed table pairs each resource with the
 * symbols that bound its bytes, and findResource walks it and returns a view between the two, so
 * nothing is copied and the bytes last as long as the program.
 */
#include "platform/embedded_resource.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/error.h"

// Laid down by embedded_resources.S, which includes the files byte for byte.
extern "C" const unsigned char lumrask_resource_f1_begin[];
extern "C" const unsigned char lumrask_resource_f1_end[];
extern "C" const unsigned char lumrask_resource_f2_begin[];
extern "C" const unsigned char lumrask_resource_f2_end[];
extern "C" const unsigned char lumrask_resource_f3_begin[];
extern "C" const unsigned char lumrask_resource_f3_end[];
extern "C" const unsigned char lumrask_resource_f4_begin[];
extern "C" const unsigned char lumrask_resource_f4_end[];
extern "C" const unsigned char lumrask_resource_f5_begin[];
extern "C" const unsigned char lumrask_resource_f5_end[];

namespace lumrask {

namespace {

struct Resource {
    std::string_view name;
    std::string_view type;
    const unsigned char* begin;
    // One past the last byte, so end - begin is the size.
    const unsigned char* end;
};

const Resource kResources[] = {
    {"F1", "KEYWORDS", lumrask_resource_f1_begin, lumrask_resource_f1_end},
    {"F2", "TXT", lumrask_resource_f2_begin, lumrask_resource_f2_end},
    {"F3", "WORDSTATS", lumrask_resource_f3_begin, lumrask_resource_f3_end},
    {"F4", "STOPWORDS", lumrask_resource_f4_begin, lumrask_resource_f4_end},
    {"F5", "INDEX", lumrask_resource_f5_begin, lumrask_resource_f5_end},
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads b as far as a goes.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The parameters are unsigned char because std::toupper is undefined for negative
               // values other than EOF.
               return std::toupper(x) == std::toupper(y);
           });
}

}  // namespace

std::span<const unsigned char> findResource(std::string_view name, std::string_view type) {
    for (const Resource& r : kResources) {
        if (equalIgnoringCase(r.name, name) && equalIgnoringCase(r.type, type)) {
            return {r.begin, r.end};
        }
    }
    // Only the name is passed on, so a wrong type is reported just like a wrong name.
    throwResourceNotFound(std::string(name));
}

}  // namespace lumrask
