// The equation's description, register labels, list search and printout.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/PrinterRecorder.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "vyr/core/printing/Print.h"
#include "vyr/equation/EquSettings.h"

namespace equtest {
namespace {

using namespace vyr::modEquShared;

class SettingsTest : public EquTest {};

TEST_F(SettingsTest, DescriptionRestoresItsLineEnds) {
  EXPECT_EQ(GetEquationDescription(*env_, Results()), "Type here what the equation does.");
  AddRows({{"EAbout", "Line one\x82\x80Line two"}});
  EXPECT_EQ(GetEquationDescription(*env_, Results()), "Line one\r\nLine two");
}

TEST_F(SettingsTest, RegistersLoadTheirDefaultsAndSaveOnlyWhatIsInUse) {
  AddRows({{"A1EngUnt", "mV"}, {"A1EngMax", "10"}, {"ElabB", "Offset"}, {"EconB", "3"}, {"Var7", "count"}});
  EquRegisters r;
  LoadEquationLabels(*env_, Results(), r);
  EXPECT_EQ(r.EngUnits[0], "mV");
  EXPECT_EQ(r.EngMaxs[0], "10");
  EXPECT_EQ(r.EngMins[0], "0");
  EXPECT_EQ(r.ConLabels[1], "Offset");
  EXPECT_EQ(r.ConValues[1], "3");
  EXPECT_EQ(r.VarNames[7], "count");
  EXPECT_EQ(r.ConValues[0], "0");
  EXPECT_EQ(r.ConLabels[9], kNotUsed);
  EXPECT_EQ(r.EngUnits[9], kNotUsed);
  EXPECT_EQ(r.VarNames[21], kNotUsed);

  // The input no longer in use loses its keys, the new ones are written.
  r.EngUnits[0] = kNotUsed;
  r.ConLabels[1] = kNotUsed;
  r.ConLabels[9] = "Span";
  r.ConValues[9] = "2.5";
  r.EngUnits[5] = "bar";
  r.EngMaxs[5] = "16";
  r.VarNames[7] = kNotUsed;
  r.VarNames[21] = "last";
  SaveEquationLabels(*env_, Results(), "7", r);
  const std::map<std::string, std::string> expected{{"ElabJ", "Span"},  {"EconJ", "2.5"},  {"E5EngUnt", "bar"},
                                                    {"E5EngMax", "16"}, {"E5EngMin", "0"}, {"Var21", "last"}};
  EXPECT_EQ(RowsOf(), expected);

  // Saving the defaults of an empty module deletes everything.
  EquRegisters defaults;
  LoadEquationLabels(*env_, Results(8), defaults);
  SaveEquationLabels(*env_, Results(), "7", defaults);
  EXPECT_TRUE(RowsOf().empty());
}

TEST(ListHasText, SearchesEveryElementWithLetterCase) {
  const ProgramList list{"Read Ch1\tm0", "Save M4 \tM4", "<End>\t."};
  EXPECT_TRUE(ListHasText(list, "Read Ch1"));
  EXPECT_TRUE(ListHasText(list, "<End>"));
  EXPECT_FALSE(ListHasText(list, "read ch1"));
  EXPECT_FALSE(ListHasText(list, "Read Ch2"));
  EXPECT_TRUE(ListHasText(list, ""));
  EXPECT_FALSE(ListHasText({}, ""));
}

TEST_F(SettingsTest, PrintoutHoldsTheDescriptionAndTheProgramList) {
  platform::ui::RecordingPrinter printer;
  printer.lineHeight = 5;
  printer.charWidth = 2;
  printer.Scale(210, 297);
  vyr::modVyr::PrintPageHeader(printer, "Module 7", 1);
  vb::Integer top = static_cast<vb::Integer>(printer.CurrentY()), pageNo = 1;
  printer.Clear();
  PrintEquation(*env_, printer, Results(), "7", "Module 7", pageNo, top);
  const auto prints = printer.CallsOf("Print");
  std::vector<std::string> texts;
  for (const auto& call : prints) texts.push_back(call.text);
  auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  const auto description = at("Equation Description"), list = at("Program List");
  ASSERT_LT(list, static_cast<long>(texts.size()));
  ASSERT_LT(description, list);
  // The description goes out character by character, wrapped.
  std::string body;
  for (auto i = description + 1; i < list; ++i) body += texts[static_cast<size_t>(i)];
  EXPECT_EQ(body, "Type here what the equation does.");
  // The program of a module without an equation, then one empty line.
  const std::vector<std::string> tail(texts.begin() + list + 1, texts.end());
  const std::vector<std::string> expected{"Exit", " ", "<End>"};
  EXPECT_EQ(tail, expected);
  EXPECT_DOUBLE_EQ(printer.CurrentY(), prints.back().y + 10);
}

}  // namespace
}  // namespace equtest
