#pragma once

#include <cstddef>
#include <string_view>

namespace lumrask {

// How deep a page nests its elements, at most, judged from its tags alone before it is parsed:
// the most start tags open at once, of the elements that can hold others and are not closed by
// the next of their kind or by their parent (not <br>, <p>, <li>, <td>, <a> ...). Comments and
// the text of scripts and styles are passed over. An upper bound for the pages people write,
// where the parser's own nesting depends on rules this does not follow.
size_t mostOpenTags(std::string_view page);

}  // namespace lumrask
