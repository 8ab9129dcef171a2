// The model's value brought in by name, then compared without its enum.
#include "vyr/core/Model.h"

namespace vyr {

using DeviceModel::Merin;

bool Older(DeviceModel device) { return device == Merin; }

}  // namespace vyr
