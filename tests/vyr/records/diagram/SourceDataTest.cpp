// The source texts of a module from its engineering settings.
#include <gtest/gtest.h>

#include "tests/support/ModelNames.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/records/SourceData.h"
#include "vyr/store/Names.h"

namespace {

using vyr::DeviceModel;

// SetUp picks the model under test before it makes the module, so each test body starts with an
// empty module of that model and fills it through Set.
class SourceDataTest : public programtest::ProgramTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    NewModule();
  }
  // Expected names come from the program's own SourceName, so one set of expectations holds for
  // both models even where their short names differ.
  std::string Name(int no) { return vyr::modVyrWiz::SourceName(model_, static_cast<vb::Integer>(no)); }
};

TEST_P(SourceDataTest, EachSourceReadsNameRangeAndUnit) {
  // The mixes matter: A1 and E4 have range and unit, A2 a range alone, D1 and E9 a unit alone,
  // sources 3 and 5 nothing. A missing range must read "x to y", a missing unit "Not Used".
  Set({{"A1EngMin", "4"}, {"A1EngMax", "20"}, {"A1EngUnt", "mA"},
       {"A2EngMin", "0"}, {"A2EngMax", "10"},
       {"D1EngUnt", "V"},
       {"E4EngMin", "0"}, {"E4EngMax", "100"}, {"E4EngUnt", "%"},
       {"E9EngUnt", "Hz"}});
  vyr::records::SourceTexts texts;
  ASSERT_TRUE(vyr::records::CollectSourceData(model_, *db_, prompter_, moduleId_, texts));
  EXPECT_EQ(texts[0], "Ch1 4 to 20 mA");
  EXPECT_EQ(texts[1], "Ch2 0 to 10 Not Used");
  EXPECT_EQ(texts[2], Name(2) + " x to y V");
  EXPECT_EQ(texts[3], Name(3) + " x to y Not Used");
  // A memory keeps the blank of its short name.
  EXPECT_EQ(texts[4], Name(4) + " 0 to 100 %");
  // Positions 2 and 3 are the name's own closing blank and the blank before the range; a trimmed
  // name would leave one.
  EXPECT_EQ(texts[4].substr(2, 2), "  ");
  EXPECT_EQ(texts[5], Name(5) + " x to y Not Used");
  EXPECT_EQ(texts[9], Name(9) + " x to y Hz");
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(SourceDataTest, AModuleWithoutEngineeringSettingsSaysSo) {
  Set({{"A1Type", "A1Dc10V"}});
  vyr::records::SourceTexts texts;
  // The marker shows whether a refused call wrote to the array: it must still be there afterwards.
  texts.fill("kept");
  prompter_.AnswerEnter();
  EXPECT_FALSE(vyr::records::CollectSourceData(model_, *db_, prompter_, moduleId_, texts));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt.rfind(" CollectSourceData:", 0), 0u) << prompter_.Calls()[0].prompt;
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbOKOnly);
  EXPECT_EQ(texts[0], "kept");
}

TEST_P(SourceDataTest, TheDiagramTakesTheDefaultsOfAModuleWithoutEngineeringSettings) {
  Set({{"A1Type", "A1NotSet"}});
  vyr::records::SourceTexts texts;
  texts.fill("kept");
  EXPECT_TRUE(vyr::records::CollectSourceData(model_, *db_, prompter_, moduleId_, texts,
                                              vyr::records::WithoutSettings::Defaults));
  EXPECT_TRUE(prompter_.Calls().empty());
  for (int i = 0; i < vyr::records::kSourceTexts; ++i) EXPECT_EQ(texts[static_cast<size_t>(i)], Name(i) + " x to y Not Used");
  // A failing query is still told.
  Exec("DROP TABLE ModuleKeys");
  // Defaults covers missing settings, not a failing query: with the table dropped, the call must
  // again show its box, return false and leave the refilled markers alone.
  prompter_.AnswerEnter();
  texts.fill("kept");
  EXPECT_FALSE(vyr::records::CollectSourceData(model_, *db_, prompter_, moduleId_, texts,
                                               vyr::records::WithoutSettings::Defaults));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt.rfind(" CollectSourceData:", 0), 0u) << prompter_.Calls()[0].prompt;
  EXPECT_EQ(texts[0], "kept");
}

INSTANTIATE_TEST_SUITE_P(Models, SourceDataTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
