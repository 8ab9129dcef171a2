#pragma once
// Parameterised tests over the models read by name: gtest prints a
// DeviceModel as "Taldo" or "Merin", and ModelParamName names the cases so
// that ctest lists ".../Merin".
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "vyr/core/Model.h"
#include "vyr/core/ProgramVersion.h"

namespace vyr {

void PrintTo(DeviceModel model, std::ostream* os);

namespace test {

std::string ModelName(DeviceModel model);

// A program's name as it is started: "TaldoDebug", "Merin".
std::string ProgramName(DeviceModel model, Edition edition);

// The version each model's debug program reports.
ProgramVersion DebugVersionOf(DeviceModel device);

// Both models, as the values of a parameterised suite.
inline auto BothModels() { return testing::Values(DeviceModel::Taldo, DeviceModel::Merin); }

struct ModelParamName {
  std::string operator()(const testing::TestParamInfo<DeviceModel>& info) const { return ModelName(info.param); }
};

}  // namespace test
}  // namespace vyr
