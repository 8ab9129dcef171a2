// A rules table chosen the one way, and listed.
#include "vyr/core/Model.h"

namespace vyr {

struct ListedRules {
  int width;
};

int Width(DeviceModel device) {
  static const ListedRules taldo{7920}, merin{7860};
  return ByModel(device, taldo, merin).width;
}

// Naming an edition to make a profile is no choice.
int Open(DeviceModel device, Edition edition);
int OpenEndUser(DeviceModel device) { return Open(device, Edition::EndUser); }

}  // namespace vyr
