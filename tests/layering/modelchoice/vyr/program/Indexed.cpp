// A table of its own indexed by the model's number.
#include "vyr/core/Model.h"

namespace vyr {

int Columns(DeviceModel device) {
  static const int columns[] = {12, 10};
  return columns[static_cast<int>(device)];
}

}  // namespace vyr
