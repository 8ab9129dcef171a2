#pragma once
// Like (Runtime.h) for callers that bound its work: a match costs the text's
// length times the pattern's, which a caller may count and end.
#include <cstddef>
#include <functional>
#include <string>

namespace vb {

// Like, telling `work` the cost of each character of text matched (the
// pattern's items), which may end the match by raising.
bool Like(const std::string& text, const std::string& pattern, const std::function<void(size_t)>& work);

}  // namespace vb
