// Standard equations of the add-on display (the shipped RangeDet "EquForm"
// rows) and its menu labels (AccLab), for both models.
#include "tests/vyr/program/tables/TablesFixture.h"
#include "vyr/program/StandardEquations.h"

namespace programtest {
namespace {

using vyr::program::GetMenuNames;

// Common start of the reports. Counting it alone counts reports of any reason; with text added it
// picks out one.
constexpr const char* kReason = "!! Is a PC Special !! Reason: ";

// Each test hands an equation text to SpecialEquation and then looks at three results: the
// returned match, the M2Sel cell and the traced reason.
class StandardEquationsTest : public TablesTest {
 protected:
  // The flags choose the list of candidates: temperaturePair the Ave and Dif pair, singleInput
  // Invert and Expone, neither of them the seven two-input equations. With shifted, later items
  // move on by one.
  struct Flags {
    bool shifted = false, temperaturePair = false, singleInput = false;
  };
  // equation is passed by reference and may lose its trailing blank, so a text used for a second
  // call has to be set again.
  bool Special(const std::string& kind, std::string& equation, Flags f) {
    return vyr::program::SpecialEquation(Env(), moduleId_, Image(), kind, equation, f.shifted, f.temperaturePair,
                                         f.singleInput);
  }
  // The stored text of a standard equation, with the Exit blank the
  // equation store always ends a program with.
  std::string Program(const std::string& type) {
    auto rs = db_->OpenRecordset("SELECT Value FROM RangeDet WHERE Type = '" + type + "' AND [Key] = 'EquForm'",
                                 platform::db::RecordsetType::Snapshot);
    // A missing row fails the test but does not end it; the empty text returned below keeps Get
    // from being called without a record.
    EXPECT_FALSE(rs->Eof()) << type;
    return rs->Eof() ? "" : rs->Get("Value").ToString() + " ";
  }
};

TEST_F(StandardEquationsTest, MatchWritesTheMenuTwoItemOfTheContext) {
  const Flags shifted{true, false, false}, none{}, temperature{false, true, false}, single{true, false, true},
      singleUnshifted{false, false, true};
  struct Case {
    std::string kind;
    Flags flags;
    std::string name;
    int item;
  };
  // In the two-input list the shift starts after Subtra: Subtra is item 4 for both Dc shifted and
  // Re, while Multip is 6 for Dc shifted and 5 for Re. In the one-input list both items move,
  // Invert from 9 to 10.
  const Case cases[] = {
      {"Dc", single, "Invert", 10}, {"Ac", single, "Expone", 11},  {"Dc", singleUnshifted, "Invert", 9},
      {"Dc", singleUnshifted, "Expone", 10},
      {"Dc", shifted, "Adder", 2},  {"Dc", shifted, "Ave", 3},     {"Dc", shifted, "Subtra", 4},
      {"Dc", shifted, "Multip", 6}, {"Ac", shifted, "Devide", 7},  {"Ac", shifted, "MinSel", 8},
      {"Dc", shifted, "MaxSel", 9},
      {"Re", none, "Adder", 2},     {"Re", none, "Ave", 3},        {"Re", none, "Subtra", 4},
      {"Re", none, "Multip", 5},    {"Re", none, "Devide", 6},     {"Re", none, "MinSel", 7},
      {"Re", none, "MaxSel", 8},
      {"Pt", temperature, "Ave", 4}, {"Pt", temperature, "Dif", 6}, {"TC", temperature, "Ave", 3},
      {"TC", temperature, "Dif", 5},
      // The temperature list ignores shifted; only the kind "Pt" moves it on.
      {"TC", {true, true, false}, "Dif", 5},
  };
  for (auto model : kBothModels) {
    UseModel(model);
    for (const Case& c : cases) {
      Reopen();
      std::string equation = Program(c.kind + c.name);
      // The text without the Exit blank that Program added, which is what the caller should be
      // left with.
      const std::string stored = equation.substr(0, equation.size() - 1);
      EXPECT_TRUE(Special(c.kind, equation, c.flags)) << c.kind << c.name;
      EXPECT_EQ(equation, stored) << "one trailing blank removed from the caller's text";
      Reopen();
      EXPECT_EQ(Cell("M2Sel"), vb::Value(static_cast<vb::Long>(c.item))) << c.kind << c.name;
    }
    EXPECT_EQ(Traced(kReason), 0u);
  }
}

TEST_F(StandardEquationsTest, TrailingBlankRule) {
  for (auto model : kBothModels) {
    UseModel(model);
    const Flags two{true, false, false};
    // This is the text of DcAdder, so it matches in the two-input list.
    std::string plain = "m0m1+M4";  // without the Exit blank it matches as it stands
    EXPECT_TRUE(Special("Dc", plain, two));
    EXPECT_EQ(plain, "m0m1+M4");
    std::string twoBlanks = "m0m1+M4  ";  // only one blank goes
    // One blank is removed before comparing, so "m0m1+M4 " with the other blank still differs from
    // the stored text.
    EXPECT_FALSE(Special("Dc", twoBlanks, two));
    EXPECT_EQ(twoBlanks, "m0m1+M4 ");
    // The reason quotes the text after the removal, hence the two blanks before "is".
    EXPECT_EQ(Traced(std::string(kReason) + "m0m1+M4  is a special equation."), 1u);
    std::string upper = "M0M1+M4 ";  // compared case by case
    EXPECT_FALSE(Special("Dc", upper, two));
    // Two characters ending in a blank: compared as the first one alone.
    Exec("UPDATE RangeDet SET Value = 'X' WHERE Type = 'DcAdder' AND [Key] = 'EquForm'");
    std::string shortOne = "X ";
    EXPECT_TRUE(Special("Dc", shortOne, two));
    EXPECT_EQ(shortOne, "X");
    Reopen();
    // Adder is item 2, so the match came from the changed row.
    EXPECT_EQ(Cell("M2Sel"), vb::Value(vb::Long{2}));
  }
}

TEST_F(StandardEquationsTest, NoEquationIsSpecialAndTwoInputsSaySo) {
  for (auto model : kBothModels) {
    UseModel(model);
    // Fewer than two characters count as no equation. The text returns before the blank is
    // removed, so " " stays " ".
    for (std::string equation : {"", " ", "a"}) {
      std::string text = equation;
      EXPECT_FALSE(Special("Dc", text, {true, false, true}));
      EXPECT_EQ(text, equation);  // nothing removed either
    }
    // With one input a missing equation is normal and gives no reason.
    EXPECT_EQ(Traced(kReason), 0u);
    std::string empty;
    // Default flags mean two inputs, where a missing equation is reported.
    EXPECT_FALSE(Special("Re", empty, {}));
    EXPECT_EQ(Traced(std::string(kReason) + "Two inputs are configured but there is no equation."), 1u);
    std::string temp = " ";
    EXPECT_FALSE(Special("Pt", temp, {false, true, false}));
    // The temperature pair reports it too, which makes two reports in all.
    EXPECT_EQ(Traced(kReason), 2u);
    EXPECT_EQ(Cell("M2Sel"), vb::Value(false));
  }
}

TEST_F(StandardEquationsTest, UnknownEquationReasonsByList) {
  for (auto model : kBothModels) {
    UseModel(model);
    // The Adder text is a standard equation, but the one-input list only holds Invert and Expone.
    std::string one = "m0m1+M4 ";  // a two-input equation is no one-input one: no reason given
    EXPECT_FALSE(Special("Dc", one, {true, false, true}));
    EXPECT_EQ(Traced(kReason), 0u);
    // The same Invert text that matches for one input is reported as special for a temperature
    // pair, since that list is Ave and Dif.
    std::string temp = Program("DcInvert");
    EXPECT_FALSE(Special("TC", temp, {false, true, false}));
    EXPECT_EQ(Traced(std::string(kReason) + "m0XM4 is a special equation."), 1u);
    std::string two = "m0m1+m2+M4 ";
    EXPECT_FALSE(Special("Ac", two, {true, false, false}));
    EXPECT_EQ(Traced(std::string(kReason) + "m0m1+m2+M4 is a special equation."), 1u);
    std::string re = Program("DcInvert");  // Re has no one-input equations
    EXPECT_FALSE(Special("Re", re, {false, false, true}));
    // None of the four calls matched, so the menu item was not written.
    EXPECT_EQ(Cell("M2Sel"), vb::Value(false));
  }
}

TEST_F(StandardEquationsTest, EndUserProgramsGiveNoReasons) {
  for (auto model : kBothModels) {
    // The edition only silences the reasons; the matching itself works as before, as the Adder at
    // the end shows.
    UseModel(model, vyr::Edition::EndUser);
    std::string empty;
    EXPECT_FALSE(Special("Dc", empty, {}));
    std::string unknown = "zz ";
    EXPECT_FALSE(Special("Dc", unknown, {}));
    EXPECT_EQ(Traced(kReason), 0u);
    std::string adder = Program("DcAdder");
    EXPECT_TRUE(Special("Dc", adder, {}));
  }
}

TEST_F(StandardEquationsTest, EarlierCandidateWinsAndAMissingRowOnlyFailsItsOwn) {
  for (auto model : kBothModels) {
    UseModel(model);
    const std::string adder = Program("DcAdder");
    // Now Adder and MinSel hold the same text, so the order in which the candidates are tried
    // decides.
    Exec("UPDATE RangeDet SET Value = 'm0m1+M4' WHERE Type = 'DcMinSel' AND [Key] = 'EquForm'");
    std::string text = adder;
    EXPECT_TRUE(Special("Dc", text, {true, false, false}));
    // Adder comes first in the list, so item 2 wins over MinSel's 8.
    EXPECT_EQ(Cell("M2Sel"), vb::Value(vb::Long{2}));
    Exec("DELETE FROM RangeDet WHERE Type = 'DcAdder' AND [Key] = 'EquForm'");
    // Set again, because the call above removed the blank.
    text = adder;
    EXPECT_TRUE(Special("Dc", text, {true, false, false}));
    Reopen();
    EXPECT_EQ(Cell("M2Sel"), vb::Value(vb::Long{8}));  // now MinSel's, shifted
    // The item belongs to the equation, not to the count of rows found: with the Adder row gone,
    // Multip is still 6.
    std::string multip = Program("DcMultip");
    EXPECT_TRUE(Special("Dc", multip, {true, false, false}));
    Reopen();
    EXPECT_EQ(Cell("M2Sel"), vb::Value(vb::Long{6}));
  }
}

TEST_F(StandardEquationsTest, MenuNamesFromTheAddOnLabels) {
  struct Case {
    uint8_t menu1, menu2;
    std::string names;
  };
  // The name joins two AccLab labels with a blank: the row with Ty = menu 1 and Fu = 0, then the
  // row with the same Ty and Fu = menu 2. So 1 and 2 give "DC" and "Add".
  const Case cases[] = {
      {1, 2, "DC Add"},        {2, 11, "AC Exponent"}, {3, 4, "Temp RTD Average"}, {4, 8, "Resistance Max select"},
      {6, 1, "Frequency P1"},  {1, 0, "DC DC"},        // menu 2 = 0 finds the menu-1 row twice
      {5, 1, "Menu name not found"},                   // no such item
      {7, 1, "Menu name not found"},                   // no such menu
      {255, 0, "Menu name not found"},
  };
  for (auto model : kBothModels) {
    UseModel(model);
    for (const Case& c : cases)
      EXPECT_EQ(GetMenuNames(Env(), c.menu1, c.menu2), c.names) << int(c.menu1) << " " << int(c.menu2);
  }
}

TEST_F(StandardEquationsTest, MenuNamesNeedTheMenuOneRow) {
  for (auto model : kBothModels) {
    UseModel(model);
    // Removes only the label of menu 5 itself; its items stay.
    Exec("DELETE FROM AccLab WHERE Ty = 5 AND Fu = 0");
    EXPECT_EQ(GetMenuNames(Env(), 5, 2), "Menu name not found");  // though (5, 2) is there
    Exec("UPDATE AccLab SET La = '' WHERE Ty = 6 AND Fu = 1");
    EXPECT_EQ(GetMenuNames(Env(), 6, 1), "Frequency ");
    // A NULL item label counts as an empty one and leaves the menu's name with its blank.
    Exec("UPDATE AccLab SET La = NULL WHERE Ty = 6 AND Fu = 1");
    EXPECT_EQ(GetMenuNames(Env(), 6, 1), "Frequency ");
    // For the menu's own label NULL is treated like a missing row, unlike the item label above.
    Exec("UPDATE AccLab SET La = NULL WHERE Ty = 1 AND Fu = 0");
    EXPECT_EQ(GetMenuNames(Env(), 1, 2), "Menu name not found");
    // Even without the table the caller gets the fallback text and no error.
    Exec("DROP TABLE AccLab");
    EXPECT_EQ(GetMenuNames(Env(), 2, 2), "Menu name not found");
    EXPECT_EQ(Traced(""), 0u);  // reports nothing
  }
}

}  // namespace
}  // namespace programtest
