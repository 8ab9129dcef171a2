// A listed table that was renamed without its entry.
#include "vyr/core/Model.h"

namespace vyr {

struct NewRules {
  bool label;
};

bool Label(DeviceModel device) {
  static const NewRules taldo{false}, merin{true};
  return ByModel(device, taldo, merin).label;
}

}  // namespace vyr
