#include "tests/support/ModelNames.h"

namespace vyr {

void PrintTo(DeviceModel model, std::ostream* os) { *os << test::ModelName(model); }

namespace test {

std::string ModelName(DeviceModel model) {
  switch (model) {
    case DeviceModel::Taldo: return "Taldo";
    case DeviceModel::Merin: return "Merin";
  }
  return "DeviceModel(" + std::to_string(static_cast<int>(model)) + ")";
}

std::string ProgramName(DeviceModel model, Edition edition) {
  return ModelName(model) + (edition == Edition::Debug ? "Debug" : "");
}

ProgramVersion DebugVersionOf(DeviceModel device) {
  return ByModel(device, ProgramVersion{19, 2, 6}, ProgramVersion{1, 5, 95});
}

}  // namespace test
}  // namespace vyr
