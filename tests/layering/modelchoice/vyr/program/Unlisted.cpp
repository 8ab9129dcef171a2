// A choice with ByModel in a file missing from the list.
#include "vyr/core/Model.h"

namespace vyr {

int FirstMemory(DeviceModel device) { return ByModel<int>(device, 4, 0); }

}  // namespace vyr
