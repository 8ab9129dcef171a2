// A rule chosen by a switch of its own.
#include "vyr/core/Model.h"

namespace vyr {

int Height(DeviceModel device) {
  switch (device) {
    case DeviceModel::Taldo: return 4515;
    case DeviceModel::Merin: return 4440;
  }
  return 4515;
}

}  // namespace vyr
