// The hold token a channel formula receives, and the two cells written.
#include "platform/vb/Runtime.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/program/AnalogInputs.h"

namespace programtest {
namespace {

class HoldFormulaTest : public ProgramTest {};

// Hold types 1 to 5 each append a token; 0, 6 and 99 append nothing, yet both cells are still
// written. The channel index, 0 to 3 for A1, A2, D1 and D2, becomes the number in the token, so
// type 2 on channel 3 turns zs0 into zs0HM3.
TEST_F(HoldFormulaTest, EachHoldTypeAppendsItsTokenOnEveryChannel) {
  struct Case {
    vb::Integer hold;
    vb::Integer channel;
    const char* key;
    const char* formula;
  } cases[] = {
      {1, 0, "A1", "zs0M0"},       {2, 0, "A1", "zs0HM0"},      {3, 1, "A2", "zs0R1m1>M1"},
      {4, 1, "A2", "zs0R1m1<M1"},  {5, 2, "D1", "zs0t2"},       {2, 3, "D2", "zs0HM3"},
      {99, 0, "A1", "zs0"},        {0, 1, "A2", "zs0"},         {6, 3, "D2", "zs0"},
  };
  for (auto model : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    // Each model starts from a fresh Use. The framework calls TearDown once more after the test
    // body, so it must bear repeated calls.
    TearDown();
    Use(model);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " hold " + std::to_string(c.hold));
      NewModule();
      std::string formula = "zs0";
      vyr::program::WriteHoldFormula(Env(), moduleId_, Image(), c.hold, c.channel, formula);
      EXPECT_EQ(formula, c.formula);
      EXPECT_EQ(vb::CInt(Cell(std::string(c.key) + "HoldTy")), c.hold);
      EXPECT_EQ(vb::RTrim(Cell(std::string(c.key) + "Formul").ToString()), c.formula);
    }
  }
}

}  // namespace
}  // namespace programtest
