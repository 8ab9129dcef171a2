// The add-on display block: menu selections and their values for each
// input class, one and two inputs, and every way to a PC special, on both
// models and in both editions.
#include <map>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/program/AccessMenus.h"
#include "vyr/store/Names.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using Settings_ = std::map<std::string, std::string>;
using Cells = std::map<std::string, double>;

// Tests that loop over both models expect the same cells and reasons from each. The name of memory
// four is the exception, and Memory4 supplies it.
constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};
// Traced finds this text with or without a reason after it. Counting it alone therefore counts all
// PC special reports, and counting it with a reason checks for that one.
const std::string kPcSpecialLine = "!! Is a PC Special !! Reason: ";

// Everything the display accepts, nothing in use but the output and the
// display itself.
Settings_ DisplayReady() {
  // The common starting point that the display accepts. A failing case changes only what it needs,
  // so the reason it reports can be traced to that change.
  return {{"A1Type", "A1NotSet"}, {"A2Type", "A2NotSet"},      {"D1Type", "D1NotSet"},
          {"D2Type", "D2NotSet"}, {"O1Type", "O1Curren"},      {"R1Type", "R1NotSet"},
          {"R2Type", "R2NotSet"}, {"CoType", "VyrIdent"},      {"O1Source", "Ch1"},
          {"AxSource", "Ch1"},    {"AxUpdate", "On measurement"}, {"CoEncode", "Enabled"},
          {"MainsFre", "60Hz"}};
}

// A1 in use with the sampling settings the display accepts.
Settings_ A1(const std::string& type, const std::string& mg, Settings_ more = {}) {
  // insert keeps keys that are already there, so the caller's values win over these defaults:
  // passing A1SamRat "Fast" leaves "Fast" and does not become "Mains".
  more.insert({{"A1Type", type}, {"A1Mg", mg}, {"A1Tsamp", "200mS"}, {"A1SamRat", "Mains"}, {"A1HoldTy", "Peak"}});
  return more;
}
Settings_ A2(const std::string& type, const std::string& mg, Settings_ more = {}) {
  // Has the same defaults as A1, so two inputs built this way agree on sampling and hold type
  // unless a case overrides one of them.
  more.insert({{"A2Type", type}, {"A2Mg", mg}, {"A2Tsamp", "200mS"}, {"A2SamRat", "Mains"}, {"A2HoldTy", "Peak"}});
  return more;
}
// a with b's settings added, b's value winning.
Settings_ Both(Settings_ a, const Settings_& b) {
  // The opposite rule to the insert in A1 and A2: here the later value replaces the earlier one,
  // so a case can override what those helpers filled in.
  for (const auto& [key, value] : b) a.insert_or_assign(key, value);
  return a;
}

class AccessMenusTest : public ProgramTest {
 protected:
  void Start(DeviceModel model, vyr::Edition edition = vyr::Edition::Debug) {
    // A test body starts many modules in turn, so the previous one is closed here first. The
    // framework also calls TearDown after the test, which means it must stand being called more
    // than once.
    TearDown();
    Use(model, edition);
    NewModule("display");
    // Cases add their settings on top of these, so Start has to come before Set.
    Set(DisplayReady());
  }
  bool Program() { return vyr::program::ProgramAccessModuleArea(Env(), Settings(), Image(), moduleId_); }
  // A cell that was never written reads back as a Boolean, which is what this relies on; it would
  // misjudge a cell holding a real Boolean.
  bool Written(const std::string& key) { return Cell(key).Type() != vb::VarType::Boolean; }
  double Number(const std::string& key) { return vb::CDbl(Cell(key)); }
  // The name is the model's own, "M4 " on Taldo and "m4 " on Merin, with the trailing blank.
  std::string Memory4() { return vyr::modVyrWiz::SourceName(model_, 4); }
  // The stored standard equation of a range type.
  std::string Standard(const std::string& type) {
    // Taking the equation from the table the ranges are stored in keeps the tests free of copied
    // equation texts.
    auto rs = db_->OpenRecordset("SELECT [Value] FROM RangeDet WHERE [Type] = '" + type + "' AND [Key] = 'EquForm'",
                                 platform::db::RecordsetType::Snapshot);
    // A function that returns a value cannot use ASSERT, so a missing row is recorded as a failure
    // and an empty string is returned.
    EXPECT_FALSE(rs->Eof()) << type;
    return rs->Eof() ? std::string() : rs->Get("Value").ToString();
  }
  // Both sources change together, because a display source that differs from O1's is itself a
  // reason for a PC special.
  void FromM4() { Set({{"O1Source", Memory4()}, {"AxSource", Memory4()}}); }
  void Put(const std::string& key, const vb::Value& value) {
    // Writes straight into the image, to stand for cells already there when the display block
    // runs. A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), value, key));
  }
  void ExpectCells(const Cells& cells) {
    for (const auto& [key, value] : cells) {
      // Checked first so that an expected 0, as for SamRat, cannot be met by a cell that was never
      // written.
      EXPECT_TRUE(Written(key)) << key;
      EXPECT_EQ(Number(key), value) << key;
    }
  }
  void ExpectAccepted() {
    // Program returns true for an accepted module and for a PC special alike, so the outcome is
    // read from the cells: AccV 1 here, or M1Sel 255 with AccV unwritten in ExpectPcSpecial.
    EXPECT_EQ(Number("AccV"), 1);
    EXPECT_EQ(Traced(kPcSpecialLine), 0u);
  }
  void ExpectPcSpecial(const std::string& reason) {
    EXPECT_EQ(Number("M1Sel"), 255);
    EXPECT_FALSE(Written("AccV"));
    // An empty reason skips the trace check, which the end-user edition needs because it writes
    // none.
    if (!reason.empty()) {
      EXPECT_EQ(Traced(kPcSpecialLine + reason), 1u);
    }
  }
  static std::string Name(DeviceModel m) { return vyr::test::ModelName(m); }
};

TEST_F(AccessMenusTest, NoInputInUseWritesTheDefaultsAndNoMenus) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    EXPECT_TRUE(Program());
    ExpectAccepted();
    // With nothing to measure, the fixed defaults are still written. MainsFre is 2 for the "60Hz"
    // of DisplayReady.
    ExpectCells({{"1EngSel", 13}, {"2EngSel", 13}, {"3EngSel", 13}, {"4EngSel", 13}, {"5EngSel", 13},
                 {"MainsFre", 2}, {"O1ImpSel", 1}, {"O1FreqLo", 2}, {"R1ImpSel", 1}, {"R2ImpSel", 1}});
    // The menus and the sampling cells depend on an input, so they stay unwritten, and the module
    // is accepted all the same.
    for (const char* key : {"M1Sel", "M2Sel", "Tsamp", "HoldTy", "A1ImpSel"}) EXPECT_FALSE(Written(key)) << key;
  }
}

TEST_F(AccessMenusTest, OneAnalogInputByClass) {
  struct Case {
    std::string name;
    Settings_ settings;
    Cells cells;
    // Cells that belong to another class and must not be touched, such as the thermocouple type
    // for a Pt input.
    std::vector<std::string> unwritten;
  };
  // M1Sel gives the class: 1 dc, 2 ac, 3 temperature, 4 resistance, 5 low level. Thermocouple and
  // Pt share 3 and differ in M2Sel, and both put their temperature unit in PtLookUp. PtConfig
  // holds the wiring for Pt and for resistance, 1 for two wires, 2 for three and 3 for four.
  // ReConfig is 1 for ohms and 2 for kOhm. A dc divider is menu 1 = 1 with menu 2 = 5, and its
  // selection is 1, 2 or 3 for millivolts, volts and high volts.
  const std::vector<Case> cases = {
      {"Dc", A1("A1Dc10V", "DcV", {{"A1RanUnt", "Vdc"}}),
       {{"M1Sel", 1}, {"M2Sel", 1}, {"A1ImpSel", 2}, {"Tsamp", 3}, {"SamRat", 0}, {"HoldTy", 3}}, {"PtLookUp"}},
      {"Ac", A1("A1Ac1V", "AcV", {{"A1RanUnt", "Vac"}, {"A1SamRat", "Fast"}}),
       {{"M1Sel", 2}, {"M2Sel", 1}, {"A1ImpSel", 3}, {"SamRat", 1}}, {}},
      {"TC", A1("A1TCJ", "TC", {{"A1LookUp", "Deg K"}, {"A1TableL", "TCJF"}}),
       {{"M1Sel", 3}, {"M2Sel", 1}, {"PtLookUp", 3}, {"TCType", 2}}, {"PtType", "PtConfig"}},
      {"Pt", A1("A1Pt3w", "Pt3w", {{"A1LookUp", "Deg F"}, {"A1TableL", "Pt100"}}),
       {{"M1Sel", 3}, {"M2Sel", 2}, {"PtLookUp", 2}, {"PtType", 1}, {"PtConfig", 2}}, {"TCType"}},
      {"Pt two-wire", A1("A1Pt2w", "Pt2w"), {{"PtConfig", 1}}, {}},
      {"Re kOhm", A1("A1Re2w10", "Re2w"), {{"M1Sel", 4}, {"M2Sel", 1}, {"ReConfig", 2}, {"PtConfig", 1}}, {}},
      {"Re Ohm", A1("A1Re4w1k", "Re4w"), {{"ReConfig", 1}, {"PtConfig", 3}}, {}},
      {"Di high volts", A1("A1DiDc", "DiDc", {{"A1RanUnt", "Vdc"}, {"A1Graphi", "A1HiVolt"}}),
       {{"M1Sel", 1}, {"M2Sel", 5}, {"A1ImpSel", 3}}, {}},
      {"Di volts", A1("A1DiDc", "DiDc", {{"A1RanUnt", "Vdc"}}), {{"A1ImpSel", 2}}, {}},
      {"Di millivolts", A1("A1DiDc", "DiDc", {{"A1RanUnt", "mVdc"}}), {{"A1ImpSel", 1}}, {}},
      {"Lo", A1("A1Lo50mV", "Lo"), {{"M1Sel", 5}, {"M2Sel", 2}}, {"A1ValMin", "A1ValMax"}},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Name(model) + " " + c.name);
      Start(model);
      Set(c.settings);
      EXPECT_TRUE(Program());
      ExpectAccepted();
      ExpectCells(c.cells);
      for (const auto& key : c.unwritten) EXPECT_FALSE(Written(key)) << key;
    }
  }
}

// The input selection of the dc and ac classes is the unit's place in list
// RanUnt, which the read-back decodes as 1 to 3 voltage, 4 current.
TEST_F(AccessMenusTest, InputSelectionOfEachDcAndAcRangeIsItsVoltageOrCurrentGroup) {
  // Millivolt dc ranges give 1, volt dc ranges 2, ac voltage 3, and current 4 whether it is dc or
  // ac.
  const std::vector<std::pair<std::string, double>> cases = {
      {"Dc10V", 2}, {"Dc1V", 2}, {"Dc100m", 1}, {"Dc10mV", 1}, {"Dc20mA", 4},
      {"Dc4_20", 4}, {"Ac10V", 3}, {"Ac1V", 3},   {"Ac1A", 4}};
  for (auto model : kModels) {
    for (const auto& [range, selection] : cases) {
      SCOPED_TRACE(Name(model) + " " + range);
      Start(model);
      const std::string type = "A1" + range;
      // The unit comes from the range's stored details, so the test uses the same text a module
      // set to that range would have.
      auto rs = db_->OpenRecordset("SELECT [Value] FROM RangeDet WHERE [Type] = '" + type + "' AND [Key] = 'A1RanUnt'",
                                   platform::db::RecordsetType::Snapshot);
      ASSERT_FALSE(rs->Eof());
      // The class is built from the first two letters, so "Dc20mA" runs as "DcV" and "Ac1A" as
      // "AcV". Current ranges go through the voltage classes, and only the unit tells them apart.
      Set(A1(type, range.substr(0, 2) + "V", {{"A1RanUnt", rs->Get("Value").ToString()}}));
      EXPECT_TRUE(Program());
      ExpectAccepted();
      ExpectCells({{"A1ImpSel", selection}});
    }
  }
}

// The divider menu is the dc class's (menu 1 = 1): an ac divider cannot be
// shown.
TEST_F(AccessMenusTest, AcDividerIsAPcSpecial) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    Set(A1("A1DiAc", "DiAc", {{"A1RanUnt", "Vac"}}));
    EXPECT_TRUE(Program());
    ExpectPcSpecial("Range:A1DiAc is not supported.");
  }
}

TEST_F(AccessMenusTest, DividerWithAnUnknownUnitIsReportedInEveryProgramAndStillShown) {
  // Unlike the reason for a PC special, this line is expected in the end-user edition too.
  for (auto edition : {vyr::Edition::Debug, vyr::Edition::EndUser}) {
    Start(DeviceModel::Taldo, edition);
    Set(A1("A1DiDc", "DiDc", {{"A1RanUnt", "Vac"}}));
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Unknown A1RanUnt"), 1u);
    // Only the input selection is lost. Menu 2 still shows the divider, and the module is
    // accepted.
    EXPECT_FALSE(Written("A1ImpSel"));
    EXPECT_EQ(Number("M2Sel"), 5);
    ExpectAccepted();
  }
}

TEST_F(AccessMenusTest, LowLevelOfAHighOrderRangeScalesItsSpanByAThousand) {
  Start(DeviceModel::Taldo);
  // The type and the class are set separately, which allows a low-level class on a high-order
  // range. With A1Lo50mV, in OneAnalogInputByClass, the two span cells stay unwritten.
  Set(A1("A1Dc10V", "Lo"));  // order 14
  Put("A1ValMin", vb::Value(0.01f));
  Put("A1ValMax", vb::Value(-2.5f));
  EXPECT_TRUE(Program());
  // The values are compared exactly, so the expected one is worked out in the same float
  // arithmetic: 0.01f * 1000, and not a literal 10.
  EXPECT_EQ(Cell("A1ValMin"), vb::Value(0.01f * 1000));
  EXPECT_EQ(Cell("A1ValMax"), vb::Value(-2500.0f));
}

TEST_F(AccessMenusTest, OneInputWithAStandardOneInputEquationShowsThroughM4) {
  struct Case {
    std::string kind, equation;
    double m2;
  };
  for (auto model : kModels) {
    // Inversion selects 10 and the exponential 11. Inversion gives the same number for dc and ac,
    // although menu 1 differs.
    for (const Case& c : {Case{"Dc", "Invert", 10}, Case{"Dc", "Expone", 11}, Case{"Ac", "Invert", 10}}) {
      SCOPED_TRACE(Name(model) + " " + c.kind + c.equation);
      Start(model);
      Set(c.kind == "Dc" ? A1("A1Dc10V", "DcV") : A1("A1Ac1V", "AcV"));
      // The module's equation may end in one blank the stored one lacks.
      Set({{"EquForm", Standard(c.kind + c.equation) + " "}});
      // The result of the equation is in M4, so the output and the display have to take it from
      // there to be accepted.
      FromM4();
      EXPECT_TRUE(Program());
      ExpectAccepted();
      EXPECT_EQ(Number("M2Sel"), c.m2);
    }
    // No standard match: menu 2 stays at the input, and O1 must take Ch1.
    Start(model);
    Set(A1("A1Dc10V", "DcV"));
    // This equation matches no stored one, so the input counts as shown directly. The sources
    // still point to M4, and that becomes the reason for the PC special.
    Set({{"EquForm", "m0m0*M4"}});
    FromM4();
    EXPECT_TRUE(Program());
    EXPECT_EQ(Number("M2Sel"), 1);
    ExpectPcSpecial("Selected input to O1 should be Ch1");
  }
}

TEST_F(AccessMenusTest, TwoInputsWithAStandardEquation) {
  struct Case {
    std::string name;
    Settings_ settings;
    std::string equation;
    Cells cells;
  };
  const Settings_ pt{{"A1LookUp", "Deg F"}, {"A1TableL", "Pt100"}};
  const Settings_ pt2{{"A2LookUp", "Deg F"}, {"A2TableL", "Pt100"}};
  // The meaning of a menu 2 number depends on menu 1: 6 is multiplication for dc but the
  // difference for Pt. An average is 3 for dc and thermocouples but 4 for Pt, and multiplying
  // resistances is 5.
  const std::vector<Case> cases = {
      {"Dc add", Both(A1("A1Dc10V", "DcV"), A2("A2Dc1V", "DcV", {{"A2RanUnt", "Vdc"}})), "DcAdder",
       {{"M1Sel", 1}, {"M2Sel", 2}, {"A2ImpSel", 2}}},
      {"Dc average", Both(A1("A1Dc10V", "DcV"), A2("A2Dc1V", "DcV")), "DcAve", {{"M2Sel", 3}}},
      {"Dc multiply", Both(A1("A1Dc10V", "DcV"), A2("A2Dc1V", "DcV")), "DcMultip", {{"M2Sel", 6}}},
      {"Ac max", Both(A1("A1Ac1V", "AcV"), A2("A2Ac10V", "AcV")), "AcMaxSel", {{"M1Sel", 2}, {"M2Sel", 9}}},
      {"Pt average", Both(A1("A1Pt2w", "Pt2w", pt), A2("A2Pt2w", "Pt2w", pt2)), "PtAve",
       {{"M1Sel", 3}, {"M2Sel", 4}, {"PtConfig", 1}}},
      {"Pt difference", Both(A1("A1Pt2w", "Pt2w", pt), A2("A2Pt2w", "Pt2w", pt2)), "PtDif", {{"M2Sel", 6}}},
      {"TC average", Both(A1("A1TCK", "TC"), A2("A2TCK", "TC")), "TCAve", {{"M1Sel", 3}, {"M2Sel", 3}}},
      {"Re multiply", Both(A1("A1Re2w1k", "Re2w"), A2("A2Re2w1k", "Re2w")), "ReMultip",
       {{"M1Sel", 4}, {"M2Sel", 5}}},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Name(model) + " " + c.name);
      Start(model);
      Set(c.settings);
      // The equation has to be the one stored for the class of the inputs, since its text is what
      // selects menu 2.
      Set({{"EquForm", Standard(c.equation)}});
      FromM4();
      EXPECT_TRUE(Program());
      ExpectAccepted();
      ExpectCells(c.cells);
    }
  }
}

TEST_F(AccessMenusTest, SecondResistorTakesTheUnitOfTheFirst) {
  struct Case {
    std::string a1, a2;
    float min, max, newMin, newMax;
  };
  // A1 in ohms (ReConfig 1) with A2 a kOhm range: A2's span goes up by
  // 1000; A1 in kOhm (ReConfig 2) with A2 an ohm range: down by 1000.
  for (const Case& c : {Case{"A1Re2w1k", "A2Re2w10", 0.5f, 10.0f, 500.0f, 10000.0f},
                        Case{"A1Re2w10", "A2Re2w1k", 250.0f, 1000.0f, 0.25f, 1.0f}}) {
    SCOPED_TRACE(c.a1 + " " + c.a2);
    Start(DeviceModel::Taldo);
    Set(Both(A1(c.a1, "Re2w"), A2(c.a2, "Re2w")));
    Set({{"EquForm", Standard("ReAdder")}});
    FromM4();
    // The span has to be in the image before Program runs, because the block reads it there and
    // writes the converted value back to the same cells: 0.5 kOhm becomes 500 ohms, and 250 ohms
    // become 0.25 kOhm.
    Put("A2ValMin", vb::Value(c.min));
    Put("A2ValMax", vb::Value(c.max));
    EXPECT_TRUE(Program());
    ExpectAccepted();
    EXPECT_EQ(Cell("A2ValMin"), vb::Value(c.newMin));
    EXPECT_EQ(Cell("A2ValMax"), vb::Value(c.newMax));
  }
}

TEST_F(AccessMenusTest, FrequencyOnD1AndControlInputs) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    // D1 measures while D2 is a control input, the only use of D2 the display accepts. The sources
    // name "P1 " with its blank, as a measuring D1 requires.
    Set({{"D1Type", "D1Fr1k"}, {"D1Contro", "N"}, {"D1RanUnt", "Hz"}, {"D1Decay", "Decay"},
         {"D1HoldTy", "Valley"}, {"D1TrigTy", "Rising edge"}, {"D2Type", "D2Logic"}, {"D2Contro", "Y"},
         {"D2TrigTy", "Falling edge"}, {"O1Source", "P1 "}, {"AxSource", "P1 "}});
    EXPECT_TRUE(Program());
    ExpectAccepted();
    // Frequency has menu 1 = 6. Valley hold is 4, the 1 kHz range is signal 2, and the edges are 1
    // for rising and 2 for falling.
    ExpectCells({{"M1Sel", 6}, {"M2Sel", 1}, {"HoldTy", 4}, {"D1Signal", 2}, {"D1TrigTy", 1},
                 {"D2Signal", 1}, {"D2TrigTy", 2}});

    // A control input on D1 leaves the menus to the analog inputs.
    Start(model);
    Set({{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"D1TrigTy", "Falling edge"}});
    EXPECT_TRUE(Program());
    ExpectAccepted();
    // M1Sel stays unwritten because no analog input is in use either; the signal and trigger of D1
    // are written regardless.
    EXPECT_FALSE(Written("M1Sel"));
    ExpectCells({{"D1Signal", 1}, {"D1TrigTy", 2}});
  }
}

TEST_F(AccessMenusTest, EachCheckThatFailsMakesAPcSpecial) {
  struct Case {
    std::string reason;
    Settings_ settings;
  };
  const Settings_ dc = A1("A1Dc10V", "DcV");
  // A frequency input the display accepts, apart from what a case overrides. Combined with an
  // analog input it is refused as a whole.
  const Settings_ freq{{"D1Type", "D1Fr10k"}, {"D1Contro", "N"}, {"D1RanUnt", "Hz"}, {"D1Decay", "Decay"},
                       {"D1TableL", "None"}, {"O1Source", "P1 "}, {"AxSource", "P1 "}};
  // The texts must match letter for letter. Pt and thermocouple inputs report a differing
  // temperature scale in separate messages, one with a capital T and one without. The relay reason
  // repeats the "R1" because the type name already begins with it.
  const std::vector<Case> cases = {
      {"Range:R1PWM is not supported.", {{"R1Type", "R1PWM"}}},
      {"Range:N is not supported.", {{"CoType", "N"}}},
      {"A1Tsamp is greater than 500mS", Both(dc, {{"A1Tsamp", "1000mS"}})},
      {"Custom tables are not supported", Both(dc, {{"A1TableL", "T1"}})},
      {"A1 MgType:Xy is not supported", A1("A1Dc10V", "Xy")},
      {"A2 is a dc signal A1 is not.", Both(A1("A1Ac1V", "AcV"), A2("A2Dc1V", "DcV"))},
      {"A2 is a RTD A1 is not.", Both(A1("A1TCK", "TC"), A2("A2Pt2w", "Pt2w"))},
      {"A2 MgType:DiDc is not supported", Both(dc, A2("A2Dc1V", "DiDc"))},
      {"A2 MgType:Lo is not supported", Both(dc, A2("A2Dc1V", "Lo"))},
      {"A2Tsamp is not the same as A1", Both(dc, A2("A2Dc1V", "DcV", {{"A2Tsamp", "100mS"}}))},
      {"A2SamRat is not the same as A1", Both(dc, A2("A2Dc1V", "DcV", {{"A2SamRat", "Fast"}}))},
      {"A2HoldTy is not the same as A1", Both(dc, A2("A2Dc1V", "DcV", {{"A2HoldTy", "Tare"}}))},
      {"A1 Temperature Scale is different to A2",
       Both(A1("A1Pt2w", "Pt2w", {{"A1LookUp", "Deg C"}}), A2("A2Pt2w", "Pt2w", {{"A2LookUp", "Deg F"}}))},
      {"A1 temperature Scale is different to A2",
       Both(A1("A1TCK", "TC", {{"A1LookUp", "Deg C"}}), A2("A2TCK", "TC", {{"A2LookUp", "Deg K"}}))},
      {"A1 element type is different to A2", Both(A1("A1TCK", "TC"), A2("A2TCJ", "TC"))},
      {"m0m0*M4 is a special equation.",
       Both(Both(dc, A2("A2Dc1V", "DcV")), {{"EquForm", "m0m0*M4"}, {"O1Source", "M4 "}})},
      {"Two inputs are configured but there is no equation.", Both(dc, A2("A2Dc1V", "DcV"))},
      {"D1 frequency not supported when A1 or A2 are programmed", Both(dc, freq)},
      {"D1 range:kHz unknown", Both(freq, {{"D1RanUnt", "kHz"}})},
      {"Tables are not supported on D1", Both(freq, {{"D1TableL", "T2"}})},
      {"MUST use frequency decay option D1", Both(freq, {{"D1Decay", "Prediction"}})},
      {"Only control inputs are supported on D2", {{"D2Type", "D2Fr1k"}, {"D2Contro", "N"}}},
      {"O1 is always used.", {{"O1Type", "O1NotSet"}}},
      {"Selected input to O1 should be Ch1", Both(dc, {{"O1Source", "P1 "}, {"AxSource", "P1 "}})},
      {"Selected input to O1 should be P1 ", Both(freq, {{"O1Source", "Ch1"}, {"AxSource", "Ch1"}})},
      {"Selected input to O1 should not be Con_a", {{"O1Source", "Con_a"}}},
      {"R2 source should be the same as O1", {{"R2Type", "R2OnOff"}, {"R2Source", "P2 "}}},
      {"R1R1Equati not supported", {{"R1Type", "R1Equati"}}},
      {"Display source should be the same as O1", {{"AxSource", "P1 "}}},
      {"Display MUST be update on measurement", {{"AxUpdate", "Timed"}}},
      {"Encoder must be enabled", {{"CoEncode", "Disabled"}}},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Name(model) + " " + c.reason);
      Start(model);
      Set(c.settings);
      if (c.reason == "R1R1Equati not supported") {
        // R1Equati cannot pass the range check: let it, to reach the relay step.
        Exec("UPDATE Range SET Acc = -1 WHERE [Type] = 'R1Equati'");
      }
      EXPECT_TRUE(Program());
      ExpectPcSpecial(c.reason);
      // Exactly one line, whatever the reason: the first check that fails ends the block, so no
      // second reason may follow.
      EXPECT_EQ(Traced(kPcSpecialLine), 1u);
    }
  }
}

TEST_F(AccessMenusTest, PcSpecialKeepsTheEarlierWrites) {
  Start(DeviceModel::Taldo);
  Set(A1("A1Dc10V", "DcV"));
  // The output is checked after the inputs, so this failure comes when the input cells have
  // already been written.
  Set({{"O1Type", "O1NotSet"}});
  EXPECT_TRUE(Program());
  ExpectPcSpecial("O1 is always used.");
  // M2Sel and Tsamp keep what the input step wrote, and only M1Sel is overwritten with 255. The
  // output and relay steps come later and leave nothing.
  EXPECT_EQ(Number("M2Sel"), 1);
  EXPECT_EQ(Number("Tsamp"), 3);
  EXPECT_FALSE(Written("O1ImpSel"));
  EXPECT_FALSE(Written("R1ImpSel"));
}

TEST_F(AccessMenusTest, EndUserProgramWritesNoReason) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model, vyr::Edition::EndUser);
    // The same setting gives "Encoder must be enabled" in the debug edition. Here the 255 is the
    // only sign of the PC special.
    Set({{"CoEncode", "Disabled"}});
    EXPECT_TRUE(Program());
    ExpectPcSpecial("");
    EXPECT_EQ(Traced(kPcSpecialLine), 0u);
  }
}

TEST_F(AccessMenusTest, MemoryFourIsNamedAsTheModelNamesIt) {
  struct Case {
    DeviceModel model;
    std::string source;
    bool accepted;
  };
  // Each spelling is tried on both models: the one of the other model is refused, so the
  // comparison must respect case.
  for (const Case& c : {Case{DeviceModel::Taldo, "M4 ", true}, Case{DeviceModel::Taldo, "m4 ", false},
                        Case{DeviceModel::Merin, "m4 ", true}, Case{DeviceModel::Merin, "M4 ", false}}) {
    SCOPED_TRACE(Name(c.model) + " " + c.source);
    Start(c.model);
    Set(Both(A1("A1Dc10V", "DcV"), A2("A2Dc1V", "DcV")));
    Set({{"EquForm", Standard("DcAdder")}, {"O1Source", c.source}, {"AxSource", c.source}});
    EXPECT_TRUE(Program());
    if (c.accepted)
      ExpectAccepted();
    else
      ExpectPcSpecial("Selected input to O1 should not be " + c.source);
  }
}

TEST_F(AccessMenusTest, SecondInputAloneComparesWithWhatTheModuleHolds) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Start(model);
    // A1 is not in use, so the image has none of the cells A2 is compared with. They have to come
    // from the module, which needs a connection.
    Connect();
    // The module's own menu cells: Tsamp 3, SamRat 0, menus 1 and 1.
    const auto word = [](uint8_t v) { return std::string{'\0', '\0', '\0', static_cast<char>(v)}; };
    WithSim([&](sim::Module& m) {
      m.Write(static_cast<uint16_t>(AddressOf("Tsamp")), word(3));
      m.Write(static_cast<uint16_t>(AddressOf("SamRat")), word(0));
      m.Write(static_cast<uint16_t>(AddressOf("M1Sel")), word(1));
      m.Write(static_cast<uint16_t>(AddressOf("M2Sel")), word(1));
    });
    // No hold types on either input: both places 99, so they agree.
    Set({{"A2Type", "A2Dc1V"}, {"A2Mg", "DcV"}, {"A2Tsamp", "200mS"}, {"A2SamRat", "Mains"}});
    // With only A2 in use an equation is still needed, and the standard sum turns the 1 held in
    // the module's menu 2 into 2.
    Set({{"EquForm", Standard("DcAdder")}});
    FromM4();
    // Marks the requests made so far, so that only those sent by Program are searched.
    const size_t before = RequestsSeen();
    EXPECT_TRUE(Program());
    ExpectAccepted();
    EXPECT_EQ(Number("M2Sel"), 2);
    const auto requests = RequestsSince(before);
    for (const char* key : {"Tsamp", "SamRat", "M1Sel", "M2Sel"}) {
      const std::string read = vyr::modVyrScript::MakeAddressCommand(static_cast<vb::Integer>(AddressOf(key)), "1RB");
      size_t seen = 0;
      // Adds one for each request that contains the read command for this cell. The total must be
      // 1, so a value is fetched from the module once and not again for a later comparison.
      for (const auto& r : requests) seen += r.find(read) != std::string::npos;
      EXPECT_EQ(seen, 1u) << key;
    }
  }
}

TEST_F(AccessMenusTest, RunTimeErrorAbandonsItsStepAndTheBlockGoesOn) {
  Start(DeviceModel::Taldo);
  // The empty order of the output's range causes a run-time error in the middle of the output
  // step.
  Exec("UPDATE Range SET Ord = NULL WHERE [Type] = 'O1Curren'");
  // A relay that differs from the defaults, so that its cells prove the relay step ran after the
  // error.
  Set({{"R1Type", "R1OnOff"}, {"R1Source", "Ch1"}, {"R1Action", "Reverse"}});
  EXPECT_TRUE(Program());
  EXPECT_EQ(Traced("Program Access Module Area error;"), 1u);
  // Neither cell of the failed step is written, not even O1FreqLo, which is 2 in the default case.
  EXPECT_FALSE(Written("O1ImpSel"));
  EXPECT_FALSE(Written("O1FreqLo"));
  // The relay step ran in full and the module is accepted. The error is traced once and does not
  // count as a reason for a PC special.
  ExpectCells({{"R1ImpSel", 2}, {"R1Action", 2}, {"AccV", 1}});
}

}  // namespace
}  // namespace programtest
