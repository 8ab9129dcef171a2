// The analog inputs' lookup tables: the slots they take, the download with
// its span and unit, system tables, thermocouple pairs, and channels whose
// table does not open.
#include <map>

#include "tests/vyr/program/analog/AnalogFixture.h"

namespace programtest {
namespace {

using Keys = std::map<std::string, std::string>;
constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

// These spans give the system table tests their expected factors: Eng 0 to 100 over Val 4 to 20 is
// a scale of 100 / 16 = 6.25 and an offset of 0 - 4 x 6.25 = -25. Changing either span here
// changes both numbers.
Keys Channel(const std::string& ch, const std::string& mg, const std::string& mux, const std::string& table) {
  return {{ch + "Type", ch + "Any"},   {ch + "Mg", mg},           {ch + "MuxRan", mux},     {ch + "Tsamp", "200mS"},
          {ch + "SamRat", "Mains"},    {ch + "EngMin", "0"},      {ch + "EngMax", "100"},   {ch + "ValMin", "4"},
          {ch + "ValMax", "20"},       {ch + "TableL", table},    {ch + "RanUnt", "Vdc"},   {ch + "HoldTy", "Hold"},
          {ch + "LookUp", "Deg C"}};
}

class AnalogTablesTest : public AnalogTest {
 protected:
  // Each test calls this before its own AddTable and Set. The factory keys start with a mux code,
  // so a channel given 27 works with span 2 and resistance 100, while 1B has resistance 10; the
  // K10 values expected below follow from these.
  void Begin(vyr::DeviceModel model) {
    Start(model);
    for (const char* key : {"27S0", "1BS0", "24S0", "E4S0"}) PutFactory(key, 2.0f);
    PutFactory("27res", 100.0f);
    PutFactory("1Bres", 10.0f);
    PutFactory("24res", 100.0f);
    PutFactory("Cs0con", 0.5f);
    PutFactory("Cs1con", 0.5f);
    Set({{"MainsFre", "50Hz"}, {"A2CurSOn", "Y"}});
  }
};

TEST_F(AnalogTablesTest, UserTablesOfBothChannelsTakeSlotsOneAndTwo) {
  for (auto model : kModels) {
    Begin(model);
    AddTable("UserA", 0, 100);
    AddTable("UserB", -50, 150);
    Set(Channel("A1", "DcV", "27", "UserA"));
    Set(Channel("A2", "DcV", "27", "UserB"));
    ASSERT_TRUE(Program());
    EXPECT_EQ(State().TableSlotsUsed, 2);
    EXPECT_EQ(Int("A1TableL"), 1);
    EXPECT_EQ(Int("A2TableL"), 2);
    // The number after @ counts slots from zero while TableL counts from one, so slot 1 appears as
    // @0 and slot 2 as @1.
    EXPECT_EQ(Text("A1Formul"), "zs0@0HM0");
    EXPECT_EQ(Text("A2Formul"), "zs1@1HM1");
    EXPECT_EQ(Text("T1About"), "Table UserA");
    EXPECT_EQ(Text("T2About"), "Table UserB");
    // A user table carries the whole scaling: the factors are neutral.
    EXPECT_FLOAT_EQ(Float("A1ScaFac"), 1.0f);
    EXPECT_FLOAT_EQ(Float("A1OffFac"), 0.0f);
    // Span cal x 100 over the table's input range; outputs unconverted.
    EXPECT_FLOAT_EQ(Float("Look1K10"), 2.0f);
    // The span is 2 x 100 = 200 for both channels. UserA is 100 wide, so its K10 is 200 / 100 = 2;
    // UserB runs from -50 to 150, so its K10 is 200 / 200 = 1.
    EXPECT_FLOAT_EQ(Float("Look2K10"), 1.0f);
    // Input zero lies 50 above UserB's lower limit in a width of 200, which is 50 / 200 x 100 =
    // 25.
    EXPECT_FLOAT_EQ(Float("Look2K11"), 25.0f);
    EXPECT_FLOAT_EQ(Float("Look1E050"), 100.0f);
    EXPECT_FLOAT_EQ(Float("Look2E100"), 200.0f);
  }
}

TEST_F(AnalogTablesTest, SystemTableTakesASlotAndGoesOutInTheChosenUnit) {
  Begin(vyr::DeviceModel::Taldo);
  AddTable("SysT", 0, 100, true);
  Keys a1 = Channel("A1", "DcV", "27", "SysT");
  a1["A1LookUp"] = "Deg F";
  Set(a1);
  ASSERT_TRUE(Program());
  EXPECT_EQ(State().TableSlotsUsed, 1);
  // A system table fills slot 1 yet leaves TableL at 0, so TableL alone does not tell whether a
  // slot is taken; the @0 in the formula does.
  EXPECT_EQ(Int("A1TableL"), 0);
  EXPECT_EQ(Int("A1LookUp"), 2);
  EXPECT_FLOAT_EQ(Float("Look1E050"), 212.0f);  // 100 as Deg F
  EXPECT_FLOAT_EQ(Float("A1ScaFac"), 6.25f);    // k alone
  EXPECT_FLOAT_EQ(Float("A1OffFac"), -25.0f);
  EXPECT_EQ(Text("A1Formul"), "zs0@0HM0");
}

// A missing table does not fail the run: it is traced, takes no slot and puts no @ token in its
// channel's formula. Both orders matter, because a slot filled by the other channel must not be
// named as this channel's own.
TEST_F(AnalogTablesTest, AChannelWhoseTableFailsNamesNoOtherTable) {
  for (auto model : kModels) {
    // The other channel's table is in slot 1 either before or after.
    Begin(model);
    AddTable("UserA", 0, 100);
    Set(Channel("A1", "DcV", "27", "UserA"));
    Set(Channel("A2", "DcV", "27", "Missing"));
    ASSERT_TRUE(Program());
    EXPECT_EQ(Traced("Missing not valid table"), 1u);
    EXPECT_EQ(State().TableSlotsUsed, 1);
    EXPECT_EQ(Text("A2Formul"), "zs1HM1");
    EXPECT_FALSE(HasCell("A2TableL"));
    EXPECT_FLOAT_EQ(Float("A2ScaFac"), 1.0f);
    EXPECT_FLOAT_EQ(Float("A2OffFac"), 0.0f);

    Begin(model);
    AddTable("UserB", 0, 100);
    Set(Channel("A1", "Re2w", "27", "Missing"));
    Set(Channel("A2", "DcV", "27", "UserB"));
    ASSERT_TRUE(Program());
    EXPECT_EQ(Text("A1Formul"), "zp0s0HM0");
    // A1's missing table used up no slot, so A2's table lands in slot 1. The token follows the
    // slot and not the channel, hence s1 beside @0.
    EXPECT_EQ(Text("A2Formul"), "zs1@0HM1");
    EXPECT_EQ(Int("A2TableL"), 1);
  }
}

TEST_F(AnalogTablesTest, SystemTableWithoutItsPointsStillScalesBySpan) {
  Begin(vyr::DeviceModel::Merin);
  // The last argument leaves the table short of its 101 points, 0 to 100. It takes no slot, but
  // the factors still come from the spans, whereas the missing table in the test above gives 1 and
  // 0.
  AddTable("Short", 0, 100, true, 50);
  Set(Channel("A1", "DcV", "27", "Short"));
  ASSERT_TRUE(Program());
  EXPECT_EQ(Traced("[Short] does not have 101 elements"), 1u);
  EXPECT_EQ(State().TableSlotsUsed, 0);
  EXPECT_FLOAT_EQ(Float("A1ScaFac"), 6.25f);
  EXPECT_FLOAT_EQ(Float("A1OffFac"), -25.0f);
  EXPECT_EQ(Text("A1Formul"), "zs0HM0");
}

TEST_F(AnalogTablesTest, ThermocoupleTakesItsForwardAndReverseTables) {
  for (auto model : kModels) {
    Begin(model);
    Set(Channel("A1", "TC", "E4", "TCKF"));
    ASSERT_TRUE(Program());
    EXPECT_EQ(State().TableSlotsUsed, 2);
    // The forward table is in slot 1 and the reverse one in slot 2, so @1 looks up Deg C to mV and
    // @0 looks up mV to Deg C.
    EXPECT_EQ(Text("A1Formul"), "aa-J@1zs0+@0HM0");
    EXPECT_EQ(Text("T1About"), "Thermocouple K, mV to Deg C");
    EXPECT_EQ(Text("T2About"), "Thermocouple K, Deg C to mV");
    EXPECT_EQ(Int("A1TableL"), 0);  // shipped tables are system tables
    EXPECT_EQ(Int("A1LookUp"), 1);
    EXPECT_FLOAT_EQ(Float("A1ScaFac"), 2.0f);
    EXPECT_FLOAT_EQ(Float("A1OffFac"), 0.0f);
    // Span 100 for both tables; the reverse one spans -20 to 80 Deg C.
    EXPECT_FLOAT_EQ(Float("Look2K10"), 1.0f);
    EXPECT_FLOAT_EQ(Float("T2V1"), -20.0f);
    EXPECT_TRUE(HasCell("Look2E100"));
  }
}

TEST_F(AnalogTablesTest, ThermocoupleFormulaNamesOnlyTheTablesThatOpened) {
  Begin(vyr::DeviceModel::Taldo);
  // The reverse table's name is the forward one with its final F changed to R, so XyzF leads to
  // XyzR, which is not added here. The formula then keeps the forward lookup alone and drops the
  // part that would name the reverse table.
  AddTable("XyzF", 0, 50);
  Set(Channel("A1", "TC", "E4", "XyzF"));
  Set(Channel("A2", "TC", "E4", "None"));
  ASSERT_TRUE(Program());
  EXPECT_EQ(Traced("XyzR not valid table"), 1u);
  EXPECT_EQ(State().TableSlotsUsed, 1);
  EXPECT_EQ(Text("A1Formul"), "zs0@0HM0");
  EXPECT_EQ(Text("A2Formul"), "zs1HM1");
  EXPECT_EQ(Int("A1TableL"), 1);
}

TEST_F(AnalogTablesTest, ResistanceTablesSpanByTheirConstant) {
  struct Case {
    const char* mg;
    const char* mux;
    float k10;  // span / 100
  } cases[] = {
      {"Re2w", "27", 100.0f},  // res x 100
      {"Re2w", "1B", 0.01f},   // res x 0.1
      {"Pt2w", "1B", 10.0f},   // res x 100 whatever the mux
      {"Pt2w", "24", 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mg) + " " + c.mux);
    Begin(vyr::DeviceModel::Taldo);
    AddTable("Res", 0, 100);
    Set(Channel("A1", c.mg, c.mux, "Res"));
    ASSERT_TRUE(Program());
    // The table is 100 wide, so Re2w gives 100 x 100 / 100 = 100 with mux 27 but 10 x 0.1 / 100 =
    // 0.01 with 1B. Pt2w with 1B keeps the factor 100: 10 x 100 / 100 = 10.
    EXPECT_FLOAT_EQ(Float("Look1K10"), c.k10);
    EXPECT_FLOAT_EQ(Float("A1ScaFac"), 1.0f);
    EXPECT_FLOAT_EQ(Float("A1OffFac"), 0.0f);
    EXPECT_EQ(Text("A1Formul"), "zp0s0@0HM0");
  }
  // A resistance thermometer without a table names none.
  Begin(vyr::DeviceModel::Merin);
  Set(Channel("A1", "Pt2w", "24", "None"));
  ASSERT_TRUE(Program());
  EXPECT_EQ(Text("A1Formul"), "zp0s0HM0");
}

}  // namespace
}  // namespace programtest
