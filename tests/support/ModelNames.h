#pragma once
// Parameterised tests over the models read by name: gtest prints a
// DeviceModel as "Taldo" or "Merin", and ModelParamName names the cases so
// that ctest lists ".../Merin".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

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

// The four programs, as the values of a parameterised suite named by
// ProgramParamName (".../TaldoDebug").
using ProgramParam = std::tuple<DeviceModel, Edition>;
inline auto AllPrograms() {
  return testing::Values(ProgramParam{DeviceModel::Taldo, Edition::Debug}, ProgramParam{DeviceModel::Taldo, Edition::EndUser},
                         ProgramParam{DeviceModel::Merin, Edition::Debug}, ProgramParam{DeviceModel::Merin, Edition::EndUser});
}
struct ProgramParamName {
  std::string operator()(const testing::TestParamInfo<ProgramParam>& info) const {
    return ProgramName(std::get<0>(info.param), std::get<1>(info.param));
  }
};

}  // namespace test
}  // namespace vyr
