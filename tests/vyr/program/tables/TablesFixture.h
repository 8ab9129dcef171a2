#pragma once
// The shared lookups' tests: the programming fixture, started afresh for
// each model in turn, with a new module record.
#include "tests/vyr/program/fixture/ProgramFixture.h"

namespace programtest {

inline constexpr vyr::DeviceModel kBothModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

class TablesTest : public ProgramTest {
 protected:
  void UseModel(vyr::DeviceModel model, vyr::Edition edition = vyr::Edition::Debug) {
    TearDown();
    state_ = {};
    Use(model, edition);
    NewModule();
  }
};

}  // namespace programtest
