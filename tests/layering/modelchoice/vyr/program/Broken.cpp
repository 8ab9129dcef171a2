// A comparison that the formatter broke across two lines.
#include "vyr/core/Model.h"

namespace vyr {

int Depth(DeviceModel device) {
  return device ==
                 DeviceModel::Merin
             ? 3
             : 4;
}

}  // namespace vyr
