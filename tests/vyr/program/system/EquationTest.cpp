// The equation block: the two setup-flag bits it owns, the timer in 5 ms
// ticks, automatic evaluation, the four table slots against the slots the
// inputs took, and the read-back, tables of a PC special included.
#include "platform/ui/Prompter.h"
#include "tests/vyr/program/system/SystemBlocksFixture.h"
#include "vyr/program/EquationBlock.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::ProgramEquation;
using vyr::program::ReadEquation;

constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

class EquationTest : public SystemBlocksTest {
 protected:
  bool Program() { return ProgramEquation(Env(), Settings(), Image(), moduleId_); }
  bool Read(bool pcSpecial) { return ReadEquation(Env(), pcSpecial, Settings(), Image(), moduleId_); }
  // A lookup table of points E = 0 to points - 1: In = inMin + E / 2, Out = 2 E.
  void AddTable(int look, const std::string& code, const std::string& description, int points, double inMin = 0,
                double inStep = 0.5) {
    Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" + std::to_string(look) +
         ", " + vyr::SqlText(code) + ", " + vyr::SqlText(description) + ", False, 0, 50)");
    std::string sql = "INSERT INTO Look (Look, E, [In], Out, Mark) VALUES ";
    for (int e = 0; e < points; ++e)
      sql += (e ? ", (" : "(") + std::to_string(look) + ", " + std::to_string(e) + ", " +
             std::to_string(inMin + e * inStep) + ", " + std::to_string(2 * e) + ", False)";
    Exec(sql);
  }
  void Tables() {
    AddTable(9001, "EqFlow", "Flow table", 101);
    AddTable(9002, "EqShort", "Short table", 50);
    AddTable(9003, "EqFlat", "Flat table", 101, 5, 0);  // every In the same: no span
  }
};

TEST_F(EquationTest, DefaultsClearBothBitsAndWriteNoTables) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model);
    State().SetupFlagByte = 0xFF;
    EXPECT_TRUE(Program());
    EXPECT_EQ(State().SetupFlagByte, 0xDB);  // only 0x04 and 0x20 are this block's
    EXPECT_EQ(Num("Etimer"), 199);
    EXPECT_EQ(Num("Eauto"), 0);
    for (const char* key : {"E0TableL", "E1TableL", "E2TableL", "E3TableL"}) EXPECT_EQ(Num(key), 0) << key;
    EXPECT_EQ(Num("T1About"), -1000);
  }
}

TEST_F(EquationTest, EvaluationFlagsAndAutoAreAnyTextButN) {
  struct Case {
    std::map<std::string, std::string> settings;
    uint8_t flags;
    double eauto;
  } cases[] = {
      {{{"EOnMeas", "Y"}}, 0x04, 0},
      {{{"EOnMeas", "x"}, {"EtimerE", "Y"}}, 0x24, 0},
      {{{"EOnMeas", "N"}, {"EtimerE", "n"}, {"Eauto", "Y"}}, 0x20, 1},  // "n" is not "N"
      {{{"EtimerE", ""}, {"Eauto", "N"}}, 0x20, 0},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + std::to_string(c.flags));
      Start(model, c.settings);
      State().SetupFlagByte = 0x41;
      Program();
      EXPECT_EQ(State().SetupFlagByte, 0x41 | c.flags);
      EXPECT_EQ(Num("Eauto"), c.eauto);
    }
  }
}

TEST_F(EquationTest, TimerInFiveMillisecondTicksMinusOne) {
  struct Case {
    const char* seconds;
    double ticks;  // -1000: not written
  } cases[] = {{"0.5", 99}, {"0.005", 0}, {"0", -1}, {"2x", 399}, {"0.0075", 0},  // 0.5 to the even 0
               {"0.0125", 2}, {"163.84", 32767}, {"163.8425", -1000}, {"-163.835", -32768}, {"-163.84", -1000}};
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + c.seconds);
      Start(model, {{"Etimer", c.seconds}});
      EXPECT_TRUE(Program());
      EXPECT_EQ(Num("Etimer"), c.ticks);
      EXPECT_EQ(Traced("Program Equation error;Overflow"), c.ticks == -1000 ? 1u : 0u);
      EXPECT_EQ(Num("Eauto"), 0);  // the block goes on
    }
  }
}

TEST_F(EquationTest, EachTableGoesIntoItsOwnSlot) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"E0TableL", "None"}, {"E1TableL", "EqFlow"}, {"E3TableL", "EqFlow"}});
    Tables();
    State().TableSlotsUsed = 1;  // slot 1 holds an input's table
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("E0TableL"), 0);
    EXPECT_EQ(Num("E1TableL"), 2);
    EXPECT_EQ(Num("E2TableL"), 0);
    EXPECT_EQ(Num("E3TableL"), 4);
    EXPECT_EQ(vb::Trim(Cell("T2About").ToString()), "Flow table");
    EXPECT_EQ(vb::Trim(Cell("T4About").ToString()), "Flow table");
    EXPECT_EQ(Num("T1About"), -1000);
    EXPECT_EQ(Num("T2V2"), 50);
    EXPECT_EQ(Num("Look2E100"), 200);
    EXPECT_EQ(Num("Look4E050"), 100);
    EXPECT_EQ(Num("Look1E000"), -1000);  // the input's slot is left alone
  }
}

TEST_F(EquationTest, ATableInASlotAnInputTookFailsTheBlockAndStopsIt) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"E0TableL", "EqFlow"}, {"E1TableL", "EqFlow"}, {"E3TableL", "EqFlow"}});
    Tables();
    State().TableSlotsUsed = 1;
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("Table 0is used by an input and the equation. A module holds 4 lookup tables."), 1u);
    for (const char* key : {"E0TableL", "E1TableL", "E3TableL", "T1About", "T2About", "Look2E000"})
      EXPECT_EQ(Num(key), -1000) << key;

    // two slots taken: the equation's first two tables must be None
    Start(model, {{"E1TableL", "EqFlow"}, {"E2TableL", "EqFlow"}});
    Tables();
    State().TableSlotsUsed = 2;
    EXPECT_FALSE(Program());
    EXPECT_EQ(Traced("Table 1is used by an input and the equation. "), 1u);
    EXPECT_EQ(Num("E0TableL"), 0);
    EXPECT_EQ(Num("E2TableL"), -1000);

    Start(model, {{"E2TableL", "EqFlow"}, {"E3TableL", "EqFlow"}});
    Tables();
    State().TableSlotsUsed = 2;
    EXPECT_TRUE(Program());
    EXPECT_EQ(Num("E2TableL"), 3);
    EXPECT_EQ(Num("E3TableL"), 4);
  }
}

TEST_F(EquationTest, ATableThatDoesNotOpenIsOnlyReported) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    // a table that does not open is never taken for a slot clash
    Start(model, {{"E0TableL", "Nope"}, {"E1TableL", "EqShort"}, {"E2TableL", "EqFlow"}});
    Tables();
    State().TableSlotsUsed = 1;
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Equat Table 0 Nope not valid table"), 1u);
    EXPECT_EQ(Traced("Equat Table 1 Short table [EqShort] does not have 101 elements"), 1u);
    EXPECT_EQ(Num("E0TableL"), -1000);
    EXPECT_EQ(Num("E1TableL"), -1000);
    EXPECT_EQ(Num("E2TableL"), 3);
  }
}

TEST_F(EquationTest, AFailingDownloadIsReportedAndTheNextTableStillGoes) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"E0TableL", "EqFlat"}, {"E1TableL", "EqFlow"}});
    Tables();
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Program Equation error;"), 1u);
    EXPECT_EQ(Num("E0TableL"), 1);
    EXPECT_EQ(Num("Look1E000"), -1000);  // the points after the failure are not written
    EXPECT_EQ(Num("E1TableL"), 2);
    EXPECT_EQ(Num("Look2E100"), 200);
  }
}

TEST_F(EquationTest, ReadBackOfFlagsTimerAndAuto) {
  struct Case {
    uint8_t flags;
    int ticks;  // -5: no cell
    bool pcSpecial;
    int eauto;
    std::map<std::string, std::string> expected;
  } cases[] = {
      // Every module's auto-evaluation is its cell's.
      {0x24, 199, false, 0, {{"EOnMeas", "Y"}, {"EtimerE", "Y"}, {"Etimer", "1.0"}, {"Eauto", "N"}}},
      {0xDB, 99, false, 1, {{"EOnMeas", "N"}, {"EtimerE", "N"}, {"Etimer", "0.5"}, {"Eauto", "Y"}}},
      {0x04, -1, true, 0, {{"EOnMeas", "Y"}, {"EtimerE", "N"}, {"Etimer", "0.00"}, {"Eauto", "N"}}},
      {0x20, 0, true, 1, {{"EOnMeas", "N"}, {"EtimerE", "Y"}, {"Etimer", "5.00E-03"}, {"Eauto", "Y"}}},
      // the largest count reads back without overflowing
      {0x00, 32767, true, 7, {{"EOnMeas", "N"}, {"EtimerE", "N"}, {"Etimer", "163.84"}, {"Eauto", "Y"}}},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ModelName(model)) + " " + std::to_string(c.ticks));
      Start(model);
      Put(vb::Integer(c.ticks), "Etimer");
      Put(vb::Byte(c.eauto), "Eauto");
      Put(vb::Byte(0), "E0TableL");  // no table
      State().SetupFlagByte = c.flags;
      EXPECT_TRUE(Read(c.pcSpecial));
      // No program: the equation page's type is "No equation", unless the
      // timer runs the equation; on measurement alone is the wizard's
      // "No equation" (0x04).
      auto expected = c.expected;
      expected["EType"] = (c.flags & 0x20) ? "EUser" : "ENotSet";
      EXPECT_EQ(AllSettings(), expected);
      EXPECT_EQ(Traced("Read Equation error;"), 0u);
    }
  }
}

// The slots hold the tables on every module, PC special or not.
TEST_F(EquationTest, ReadBackOfTheEquationsTablesMakesNewTableRecords) {
  for (auto model : kModels)
  for (bool pcSpecial : {true, false}) {
    SCOPED_TRACE(std::string(ModelName(model)) + (pcSpecial ? " PC special" : ""));
    Start(model, {{"E2TableL", "EqFlow"}});
    Tables();
    ASSERT_TRUE(Program());
    Put(vb::Byte(3), "E1TableL");  // not its own slot: left unset
    ForgetSettings();

    EXPECT_TRUE(Read(pcSpecial));
    const std::string code = Setting("E2TableL");
    EXPECT_EQ(Setting("E0TableL"), "<missing>");
    EXPECT_EQ(Setting("E1TableL"), "<missing>");
    EXPECT_EQ(Setting("E3TableL"), "<missing>");
    auto header = db_->OpenRecordset("SELECT Look FROM LookHeader WHERE Cde = " + vyr::SqlText(code),
                                     platform::db::RecordsetType::Snapshot);
    ASSERT_FALSE(header->Eof()) << code;
    auto points = db_->OpenRecordset("SELECT E, Out FROM Look WHERE Look = " + header->Get("Look").ToString() +
                                         " ORDER BY E",
                                     platform::db::RecordsetType::Snapshot);
    int n = 0;
    for (; !points->Eof(); points->MoveNext(), ++n) EXPECT_EQ(vb::CDbl(points->Get("Out")), 2 * n);
    EXPECT_EQ(n, 101);
  }
}

TEST_F(EquationTest, ATableThatCannotBeReadBackStopsTheReader) {
  for (auto model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Start(model, {{"E0TableL", "EqFlow"}, {"E1TableL", "EqFlow"}});
    Tables();
    ASSERT_TRUE(Program());
    ForgetSettings();
    Exec("DELETE FROM LastNo WHERE type = 'Look'");  // no new table number
    prompter_.Answer(platform::ui::vbOK);
    const size_t before = prompter_.Calls().size();

    EXPECT_FALSE(Read(true));
    size_t addHeaderBoxes = 0;
    for (size_t i = before; i < prompter_.Calls().size(); ++i) addHeaderBoxes += prompter_.Calls()[i].title == "Add Header";
    EXPECT_EQ(addHeaderBoxes, 1u);  // the second table is not tried
    EXPECT_EQ(Setting("E0TableL"), "<missing>");
    EXPECT_EQ(Setting("E1TableL"), "<missing>");
    EXPECT_EQ(Setting("Etimer"), "1.0");
  }
}

}  // namespace
}  // namespace programtest
