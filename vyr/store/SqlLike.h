#pragma once
// A value that goes into a LIKE pattern as literal text: the old wildcards
// (* ? # [) inside it are bracketed, so a setting read from an imported file
// cannot widen the match.
#include <string>
#include <string_view>

namespace vyr {

std::string LikeLiteral(std::string_view text);

}  // namespace vyr
