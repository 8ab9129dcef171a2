// The trim-menu choice kept in "Tr0" to "Tr6": what silent runs make of the
// stored choice and the module's configuration, and what the dialog writes
// after the user's clicks, for both models.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "tests/platform/ui/ModalDriver.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "tests/vyr/program/trim/TrimTestUtil.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/TrimItems.h"

namespace {

using trimtest::Chk;
using trimtest::Click;
using trimtest::ClickToggle;
using trimtest::Named;
using testing_ui::WhenModal;
using vyr::DeviceModel;

// What the models word apart.
struct ModelCase {
  DeviceModel model;
  const char* name;
  std::string everyMode;     // "Tr0" of a module without one
  std::string latchAction;   // a relay action at list place 3
  bool hasConJ;              // a tenth constant item
};

const ModelCase kModels[] = {
    {DeviceModel::Taldo, "Taldo", "Trim Config ConfigDefHotKey ", "Dir.LatOn", false},
    {DeviceModel::Merin, "Merin", "Trim Config ConfigDef", "Window", true},
};

std::string ModelName(const testing::TestParamInfo<ModelCase>& info) { return info.param.name; }
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class TrimItems : public programtest::ProgramTest, public testing::WithParamInterface<ModelCase> {
 protected:
  void SetUp() override {
    Use(GetParam().model);
    NewModule();
  }
  bool Select(bool silent) { return vyr::program::SelectTrimItems(Env(), Settings(), moduleId_, silent); }
  std::map<std::string, std::string> Trim() {
    std::map<std::string, std::string> tr;
    for (int g = 0; g <= 6; ++g) tr["Tr" + std::to_string(g)] = Setting("Tr" + std::to_string(g));
    return tr;
  }
  // Every block in use: inputs A1 and D1 with units, A2 through a table,
  // D2 without a unit, the output, relay 1 with its power-on delay, relay 2
  // latching without one, constants a and c labelled (and j on Merin).
  void ConfigureEverything() {
    Set({{"A1EngMin", "0"}, {"A1EngMax", "20"}, {"A1EngUnt", "mA"},
         {"A2EngUnt", "kPa"}, {"A2TableL", "T7"},
         {"D1EngMin", "1"}, {"D1EngMax", "500"}, {"D1EngUnt", "Hz"},
         {"O1Type", "O1Current"},
         {"R1Type", "R1OnOff"}, {"R1PowEna", "Y"}, {"R1Action", "Direct"},
         {"R2Type", "R2OnOff"}, {"R2PowEna", "N"}, {"R2Action", GetParam().latchAction},
         {"ElabA", "Flow"}, {"EconA", "12.5"}, {"ElabC", "Level"}});
    if (GetParam().hasConJ) Set({{"ElabJ", "Last"}});
  }
};

TEST_P(TrimItems, SilentWithoutChoiceOffersWhatTheBareModuleCanUse) {
  ASSERT_TRUE(Select(true));
  // Nothing configured: no input unit, no output, relays not of the trip
  // kind, no constant label. Only the system items stay, and with them
  // their section.
  const std::map<std::string, std::string> expected{
      {"Tr0", GetParam().everyMode}, {"Tr1", "Sys "}, {"Tr2", "None"}, {"Tr3", "None"},
      {"Tr4", "None"},               {"Tr5", "None"}, {"Tr6", "Aux Trig "}};
  EXPECT_EQ(Trim(), expected);
}

TEST_P(TrimItems, SilentWithoutChoiceOffersEveryUsableItemOfAConfiguredModule) {
  ConfigureEverything();
  ASSERT_TRUE(Select(true));
  const std::map<std::string, std::string> expected{
      {"Tr0", GetParam().everyMode},
      {"Tr1", "Inp Out Ry1 Ry2 Con Sys "},
      {"Tr2", "Ch1P1 "},  // A2 runs through a table, D2 has no unit
      {"Tr3", "HTrp LTrp OnDl OfDl OvTm "},
      {"Tr4", "HTrp OnDl "},  // latching, and no power-on delay
      {"Tr5", GetParam().hasConJ ? "Con_aCon_cCon_j" : "Con_aCon_c"},
      {"Tr6", "Aux Trig "}};
  EXPECT_EQ(Trim(), expected);
}

TEST_P(TrimItems, SilentKeepsTheStoredChoiceLessWhatTheModuleCannotUse) {
  ConfigureEverything();
  Set({{"Tr0", "Trim "}, {"Tr1", "Inp Ry2 Con "}, {"Tr2", "Ch2P1 P2 "}, {"Tr3", "HTrp "},
       {"Tr4", "LTrp OfDl OvTm "}, {"Tr5", "Con_bCon_cCon_j"}, {"Tr6", "Trig "}});
  ASSERT_TRUE(Select(true));
  const std::map<std::string, std::string> expected{
      {"Tr0", "Trim "},
      // Relay 2 lost every item it had, so its section goes too.
      {"Tr1", "Inp Con "},
      {"Tr2", "P1 "},
      {"Tr3", "HTrp "},
      {"Tr4", "None"},
      {"Tr5", GetParam().hasConJ ? "Con_cCon_j" : "Con_c"},
      {"Tr6", "Trig "}};
  EXPECT_EQ(Trim(), expected);
}

TEST_P(TrimItems, ModeAndDefaultMenuFromTr0) {
  struct Case {
    std::string stored, written;
  };
  const std::vector<Case> cases{
      {"ConfigDef", "None"},  // neither mode on: the trim menu is the default
      {"Config ", "Config ConfigDef"},
      {"Trim Config ", "Trim Config "},
      {"Trim ConfigDef", "Trim "},
      {"Trim Config ConfigDef", "Trim Config ConfigDef"},
      // The older add-on has no hot key: one stored by the newer model's
      // program stays as it came, for that program to take back.
      {"Trim HotKey ", "Trim HotKey "},
      {"Trim Config ConfigDefHotKey ", "Trim Config ConfigDefHotKey "},
      {"Config HotKey ", "Config ConfigDefHotKey "},
      {"", "None"},
  };
  for (const Case& c : cases) {
    Set({{"Tr0", c.stored}});
    ASSERT_TRUE(Select(true));
    EXPECT_EQ(Setting("Tr0"), c.written) << "Tr0 was \"" << c.stored << "\"";
  }
}

TEST_P(TrimItems, RelaySectionsFollowTheRangeOrderOfTheRelayType) {
  // Relay types of the orders the shipped tables do not use.
  Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord, Acc) VALUES ('R1Ord1', 'one', 'R1', 'Rly', 1, 0)");
  Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord, Acc) VALUES ('R2Ord9', 'nine', 'R2', 'Rly', 9, 0)");
  struct Case {
    std::string r1Type, r2Type, tr1, tr3, tr4;
  };
  const std::vector<Case> cases{
      {"R1Ord1", "R2Ord9", "Sys ", "None", "None"},
      {"R1PWM", "R2Equati", "Sys ", "None", "None"},
      {"R1OnOff", "R2Ord9", "Ry1 Sys ", "HTrp LTrp OnDl OfDl ", "None"},
      {"R1Unknown", "R2OnOff", "Ry2 Sys ", "None", "HTrp LTrp OnDl OfDl "},
  };
  for (const Case& c : cases) {
    Set({{"R1Type", c.r1Type}, {"R2Type", c.r2Type}, {"R1PowEna", "N"}, {"R2PowEna", "N"},
         {"Tr1", "Ry1 Ry2 Sys "}, {"Tr3", "HTrp LTrp OnDl OfDl OvTm "}, {"Tr4", "HTrp LTrp OnDl OfDl OvTm "}});
    ASSERT_TRUE(Select(true));
    EXPECT_EQ(Setting("Tr1"), c.tr1) << c.r1Type << " " << c.r2Type;
    EXPECT_EQ(Setting("Tr3"), c.tr3) << c.r1Type;
    EXPECT_EQ(Setting("Tr4"), c.tr4) << c.r2Type;
  }
}

TEST_P(TrimItems, OutputSectionStaysWhenTickedAndGoesWithoutAnOutput) {
  Set({{"Tr1", "Out "}, {"O1Type", "O1Current"}});
  ASSERT_TRUE(Select(true));
  EXPECT_EQ(Setting("Tr1"), "Out ");
  Set({{"O1Type", "O1NotSet"}});
  ASSERT_TRUE(Select(true));
  EXPECT_EQ(Setting("Tr1"), "None");
}

TEST_P(TrimItems, EveryConstantLabelledMakesConstantTenOnlyOnMerin) {
  const char* labels[] = {"ElabA", "ElabB", "ElabC", "ElabD", "ElabE", "ElabF", "ElabG", "ElabH", "ElabI", "ElabJ"};
  for (const char* key : labels) Set({{key, std::string("L") + key}});
  ASSERT_TRUE(Select(true));
  const std::string nine = "Con_aCon_bCon_cCon_dCon_eCon_fCon_gCon_hCon_i";
  EXPECT_EQ(Setting("Tr5"), GetParam().hasConJ ? nine + "Con_j" : nine);
  EXPECT_EQ(Setting("Tr1"), "Con Sys ");
}

// The dialog as the module window's Configure shows it: filled, marked,
// with the help text; the user's clicks are what OK writes.
TEST_P(TrimItems, DialogShowsTheChoiceAndOkWritesTheClicks) {
  ConfigureEverything();
  Set({{"Tr0", "Trim Config "}, {"Tr1", "Inp Con Sys "}, {"Tr2", "Ch1"}, {"Tr3", "None"}, {"Tr5", "Con_a"},
       {"Tr6", "Aux "}});
  const std::string help = vyr::modVyr::GetMessage(model_, *db_, "Tr");
  ASSERT_EQ(help.find("Could not open"), std::string::npos);
  bool seen = false;
  WhenModal([&](QWidget* w) {
    seen = true;
    EXPECT_EQ(w->windowTitle().toStdString(), "Configure QF550 Trim Mode");
    EXPECT_EQ(Named<QPlainTextEdit>(w, "txtMsg")->toPlainText().toStdString(), help);
    EXPECT_EQ(Chk(w, 2, 1)->text().toStdString(), "Ch1 0 to 20 mA");
    EXPECT_EQ(Chk(w, 2, 3)->text().toStdString(), "P1  1 to 500 Hz");
    EXPECT_EQ(Chk(w, 2, 4)->text().toStdString(), "P2  0 to 0 Not Used");
    EXPECT_EQ(Chk(w, 5, 1)->text().toStdString(), "Con_a Flow (12.5)");
    EXPECT_EQ(Chk(w, 5, 2)->text().toStdString(), "Con_b Not Used (0)");
    EXPECT_TRUE(Named<QRadioButton>(w, "OptDefault(0)")->isChecked());
    // Unusable items are shown disabled and unticked.
    for (auto [g, i] : {std::pair{2, 2}, {2, 4}, {4, 2}, {4, 4}, {4, 5}, {5, 2}}) {
      EXPECT_FALSE(Chk(w, g, i)->isEnabled()) << g << "," << i;
      EXPECT_FALSE(Chk(w, g, i)->isChecked()) << g << "," << i;
    }
    EXPECT_TRUE(Chk(w, 2, 3)->isEnabled());
    ClickToggle(Chk(w, 2, 1));  // Ch1 off
    ClickToggle(Chk(w, 2, 3));  // P1 on
    ClickToggle(Chk(w, 1, 3));  // Relay 1 on ...
    ClickToggle(Chk(w, 3, 5));  // ... with its override timer
    ClickToggle(Chk(w, 1, 6));  // System off: its item stays ticked
    ClickToggle(Named<QRadioButton>(w, "OptDefault(1)"));
    // A disabled item takes no click.
    ClickToggle(Chk(w, 2, 2));
    EXPECT_FALSE(Chk(w, 2, 2)->isChecked());
    Click(Named<QPushButton>(w, "cmdExit(0)"));
  });
  ASSERT_TRUE(Select(false));
  ASSERT_TRUE(seen);
  const std::map<std::string, std::string> expected{
      {"Tr0", "Trim Config ConfigDef"},
      {"Tr1", "Inp Ry1 Con "},
      {"Tr2", "P1 "},
      {"Tr3", "OvTm "},
      // Relay 2's usable items as stored (every one), though its section is off.
      {"Tr4", "HTrp OnDl "},
      {"Tr5", "Con_a"},
      {"Tr6", "Aux "}};
  EXPECT_EQ(Trim(), expected);
}

TEST_P(TrimItems, CancelWritesNothing) {
  ConfigureEverything();
  Set({{"Tr0", "HotKey "}, {"Tr1", "Inp Out "}, {"Tr2", "Ch2"}, {"Tr3", "LTrp "}});
  const auto before = AllSettings();
  WhenModal([&](QWidget* w) {
    ClickToggle(Chk(w, 0, 1));
    ClickToggle(Chk(w, 1, 1));
    Click(Named<QPushButton>(w, "cmdExit(1)"));
  });
  EXPECT_FALSE(Select(false));
  EXPECT_EQ(AllSettings(), before);
}

TEST_P(TrimItems, WithoutAnyLabelTheConstantsSectionIsShownDisabled) {
  Set({{"Tr1", "Con Sys "}, {"Tr0", "Trim "}});
  WhenModal([&](QWidget* w) {
    QCheckBox* constants = Chk(w, 1, 5);
    EXPECT_TRUE(constants->isChecked());
    EXPECT_FALSE(constants->isEnabled());
    EXPECT_TRUE(Chk(w, 1, 6)->isEnabled());
    const int last = GetParam().hasConJ ? 10 : 9;
    for (int k = 1; k <= last; ++k) EXPECT_FALSE(Chk(w, 5, k)->isEnabled()) << k;
    EXPECT_EQ(Chk(w, 5, 10) != nullptr, GetParam().hasConJ);
    Click(Named<QPushButton>(w, "cmdExit(0)"));
  });
  ASSERT_TRUE(Select(false));
  EXPECT_EQ(Setting("Tr5"), "None");
  EXPECT_EQ(Setting("Tr1"), "Sys ");
}

INSTANTIATE_TEST_SUITE_P(Models, TrimItems, testing::ValuesIn(kModels), ModelName);

}  // namespace
