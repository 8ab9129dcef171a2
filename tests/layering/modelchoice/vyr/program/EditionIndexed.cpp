// An edition difference looked up by the edition's number.
#include "vyr/core/Model.h"

namespace vyr {

const char* Suffix(Edition edition) {
  static const char* suffixes[] = {"Debug", ""};
  return suffixes[static_cast<std::size_t>(edition)];
}

}  // namespace vyr
