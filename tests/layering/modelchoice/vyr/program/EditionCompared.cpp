// An edition difference asked of the edition instead of a profile field.
#include "vyr/core/Model.h"

namespace vyr {

bool ShowsTrace(Edition edition) { return edition != Edition::EndUser; }

}  // namespace vyr
