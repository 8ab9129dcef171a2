// The equation editor's boxes whose numbers the module holds as singles, on
// both models: a value beyond a single's range is refused (red, the reason in
// the help box) and never taken into the equation's settings, while the
// largest single and an ordinary number are.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ModelNames.h"
#include "tests/vyr/equation/fixture/EditorFixture.h"

namespace equtest {
namespace {

using platform::ui::vbOK;

class SingleBoxes : public EditorFixture, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  SingleBoxes() : EditorFixture(GetParam()) {}
};

const char kOverflow[] = "(Overflow)";

TEST_P(SingleBoxes, TheItemEditorRefusesWhatNoSingleHolds) {
  struct Box {
    const char* name;
    int line;       // the program line whose item is edited
    int range;      // the item editor's range box typed into
    const char* tag;
    std::function<std::string(const EquEditor&)> taken;
    const char* key;   // the setting Save writes it to
    const char* good;  // an ordinary value, taken and saved
  };
  const Box boxes[] = {
      {"constant value", 0, 1, "C", [](const EquEditor& e) { return e.registers.ConValues[0]; }, "EconA", "250"},
      {"memory minimum", 1, 0, "E", [](const EquEditor& e) { return e.registers.EngMins[4]; }, "E4EngMin", "-250"},
      {"memory maximum", 1, 1, "E", [](const EquEditor& e) { return e.registers.EngMaxs[4]; }, "E4EngMax", "250"},
  };
  // No automatic evaluation, so the memory's range is the user's to type.
  AddRows({{"EquForm", "aM4 "}, {"EconA", "3"}, {"ElabA", "gain"}, {"E4EngUnt", "kg"}, {"E4EngMin", "-5"},
           {"E4EngMax", "5"}, {"Eauto", "N"}});
  ASSERT_TRUE(editor_->Load(Results()));
  editor_->chkEauto = false;
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    // Beyond a double it is no number at all, as the runtime's IsNumeric has it.
    for (const auto& [text, said] : {std::pair{"1e39", kOverflow}, std::pair{"-3.5e38", kOverflow},
                                     std::pair{"1e400", "Must Be Numeric"}}) {
      const std::string before = b.taken(*editor_);
      editor_->ListClick(b.line);
      ASSERT_EQ(editor_->item.txtEditTag, b.tag);
      editor_->RangeChanged(b.range, text);
      EXPECT_TRUE(editor_->item.labRangeRed[b.range == 1 && std::string(b.tag) == "C" ? 0 : static_cast<size_t>(b.range)])
          << text;
      EXPECT_NE(editor_->helpText.find(said), std::string::npos) << text << ": " << editor_->helpText;
      editor_->ListClick(b.line == 0 ? 1 : 0);  // leaving the item takes what passed
      EXPECT_EQ(b.taken(*editor_), before) << text;
    }
    for (const char* text : {b.range == 0 ? "-3.4e38" : "3.4e38", b.good}) {
      editor_->ListClick(b.line);
      editor_->RangeChanged(b.range, text);
      EXPECT_EQ(editor_->helpText.find(kOverflow), std::string::npos) << text << ": " << editor_->helpText;
      editor_->ListClick(b.line == 0 ? 1 : 0);
      EXPECT_EQ(b.taken(*editor_), text);
    }
    ASSERT_TRUE(editor_->Save(Results(), "7"));
    EXPECT_EQ(RowsOf()[b.key], b.good);
  }
}

TEST_P(SingleBoxes, OkTellsOfAStoredConstantNoSingleHolds) {
  // A record from elsewhere (an import, an older build) may hold one.
  AddRows({{"EquForm", "aM4 "}, {"EconA", "1e39"}, {"ElabA", "gain"}});
  ASSERT_TRUE(editor_->Load(Results()));
  ASSERT_EQ(editor_->registers.ConValues[0], "1e39");
  ASSERT_EQ(editor_->registers.ConLabels[0], "gain");
  const size_t before = prompter_.Calls().size();
  if (editor_->profile.confirmLeave) prompter_.Answer(vbOK);  // "Close And Save Changes"
  const bool merin = GetParam() == vyr::DeviceModel::Merin;
  if (merin) prompter_.Answer(platform::ui::vbCancel);  // "Save all the same?"
  const bool accepted = editor_->OkClick();
  if (merin) {
    // The Merin OK names what would be saved otherwise than a module holds it.
    EXPECT_FALSE(accepted);
    ASSERT_GE(prompter_.Calls().size(), before + 1);
    EXPECT_NE(prompter_.Calls().back().prompt.find("Constant a (\"1e39\") is beyond the range of a single"),
              std::string::npos)
        << prompter_.Calls().back().prompt;
  } else {
    // Taldo's OK asks nothing of the constants; programming refuses it.
    EXPECT_TRUE(accepted);
  }
}

// Step mode's boxes of both models: the item editor's constant value (the
// older model's only box there) and, where the model has them, the trim
// initial values. Red as typed, told in the help and in no box of its own,
// and the step waits where it stands until the value is one a single
// holds: a step selects the next line, and leaving the constant would drop
// the value.
TEST_P(SingleBoxes, StepModeBoxesAreRedForWhatNoSingleHoldsAndTheStepWaits) {
  Program({"m0", "a", "+", "M4"});
  editor_->registers.ConValues[0] = "3";
  editor_->SetMode(true);
  const auto step = [&] {
    const int line = editor_->SimLine;
    editor_->StepClick(0);
    return editor_->SimLine != line;
  };
  ASSERT_TRUE(step());
  ASSERT_EQ(editor_->selected, 1);
  ASSERT_EQ(editor_->item.txtEditTag, "C");
  editor_->RangeChanged(1, "1e39");
  EXPECT_TRUE(editor_->item.labRangeRed[0]);
  EXPECT_FALSE(step()) << "the step waits for the constant";
  EXPECT_EQ(editor_->selected, 1);
  EXPECT_EQ(editor_->item.txtRange[1], "1e39");
  EXPECT_NE(editor_->helpText.find(kOverflow), std::string::npos) << editor_->helpText;
  EXPECT_EQ(editor_->registers.ConValues[0], "3");
  EXPECT_TRUE(prompter_.Calls().empty()) << "no box of its own";
  editor_->RangeChanged(1, "3.4e38");
  EXPECT_FALSE(editor_->item.labRangeRed[0]);
  EXPECT_TRUE(step());
  EXPECT_EQ(editor_->registers.ConValues[0], "3.4e38") << "the value passed is taken";
  // A stored value no single holds, shown red, is no reason to wait: it
  // stays as it is.
  editor_->registers.ConValues[0] = "1e39";
  editor_->SetMode(false);
  if (editor_->profile.offerLastStepPosition) prompter_.Answer(platform::ui::vbNo);  // "Move To Last Step Position"
  editor_->SetMode(true);
  ASSERT_TRUE(step());
  EXPECT_TRUE(editor_->item.labRangeRed[0]);
  EXPECT_TRUE(step());
  EXPECT_EQ(editor_->registers.ConValues[0], "1e39");

  if (editor_->profile.trimInitialValues) {
    editor_->SetCon(1, "1e39");
    EXPECT_TRUE(editor_->labConRed[1]);
    editor_->SetMemIn(5, "-1e39");
    EXPECT_TRUE(editor_->labMemRed[5]);
    EXPECT_FALSE(step());
    editor_->SetCon(1, "3.4e38");
    editor_->SetMemIn(5, "-3.4e38");
    EXPECT_FALSE(editor_->labConRed[1]);
    EXPECT_FALSE(editor_->labMemRed[5]);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, SingleBoxes, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace equtest
