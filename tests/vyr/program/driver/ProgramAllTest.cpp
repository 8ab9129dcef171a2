// ProgramAll against the simulated module: the firmware gate, the A-D
// switch-off, the image it builds (direct keys, description, blocks, setup
// flag), the download and the reset, the busy flag, failing blocks, and the
// Merin driver's reuse of the module's image.
#include <QTimer>
#include <cmath>
#include <limits>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "sim/Faults.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/driver/DriverFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::program::MousePointer;
using vyr::program::NamedProgrammer;

const char kAdRead[] = "1RB0<85";
const char kAdWrite[] = "1W@41";
const char kVersionRead[] = "1RC?\?<0";
const char kCoAboutRead[] = "1RC2600";  // the first text read of a memory read

std::string Text(const vb::Value& v) { return vb::RTrim(vb::CStr(v)); }

class ProgramAllTest : public DriverTest {
 protected:
  bool Program(const std::vector<NamedProgrammer>& blocks, std::string description = "Pump station 4") {
    Mark();
    return vyr::program::ProgramAllWith(blocks, Env(), Settings(), Image(), moduleId_, description);
  }
  std::vector<NamedProgrammer> Marking() const { return {{"mark", &TestBlocks::WritesItsMark}}; }
  std::string Message(const std::string& key) { return vyr::modVyr::GetMessage(model_, *db_, key); }
  // The run ended as every run must: pointer back, flag down.
  void ExpectTidy() {
    ASSERT_FALSE(pointers_.empty());
    EXPECT_EQ(pointers_.front(), MousePointer::ArrowHourglass);
    EXPECT_EQ(pointers_.back(), MousePointer::Default);
    EXPECT_FALSE(program_->status.ProgrammingBusy());
  }
  // ProgramAll on the record, refused before the module heard a word:
  // nothing sent, its memory still untouched, no reset, the status line
  // telling the failure, the run tidy. The refusal box's text.
  std::string RefusedBox(const std::string& untouched) {
    prompter_.Answer(platform::ui::vbOK);
    std::string description = "Pump station 4";
    Mark();
    EXPECT_FALSE(vyr::program::ProgramAll(Env(), Settings(), Image(), moduleId_, description));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(WithSim([](sim::Module& m) { return m.Read(0, 0x10000); }), untouched);
    EXPECT_EQ(Resets(), 0);
    EXPECT_EQ(StatusLine().rfind("Program Failed", 0), 0u) << StatusLine();
    EXPECT_EQ(Traced("Reset complete !"), 0u);
    ExpectTidy();
    EXPECT_FALSE(prompter_.Calls().empty());
    return prompter_.Calls().empty() ? std::string() : prompter_.Calls().back().prompt;
  }
};

class ProgramBothModels : public ProgramAllTest, public ::testing::WithParamInterface<DeviceModel> {};

TEST_P(ProgramBothModels, WritesTheDefinitionIntoTheImageDownloadsItAndResets) {
  Start(GetParam());
  Set({{"A1EngUnt", "mV"}, {"EconA", "1.5"}, {"ElabA", "Flow"}});
  // A protected-area row from an earlier use of the record.
  Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + moduleId_ + ", 11300, 'd', '00000000')");
  State().TableSlotsUsed = 3;

  EXPECT_TRUE(Program(Marking()));
  const auto sent = Sent();
  ASSERT_GE(sent.size(), 4u);
  // The version, then the A-D converter off: one read, one write.
  EXPECT_EQ(sent[0], kVersionRead);
  EXPECT_EQ(sent[1], kAdRead);
  EXPECT_EQ(sent[2], kAdWrite);
  EXPECT_NE(sent[3], kAdRead);
  EXPECT_EQ(CountOf(sent, kAdWrite), 1u);
  EXPECT_EQ(CountOf(sent, "1Wd"), 1u);
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(State().TableSlotsUsed, 0);
  EXPECT_EQ(TestBlocks::ran, std::vector<std::string>{"mark"});
  ExpectTidy();

  Reopen();
  EXPECT_EQ(Text(Cell("CoAbout")), "Pump station 4");
  EXPECT_EQ(vb::CDbl(Cell("EconA")), 1.5);
  EXPECT_EQ(Text(Cell("ElabA")), "Flow");
  EXPECT_EQ(Text(Cell("A1EngUnt")), "mV");
  EXPECT_EQ(vb::CLng(Cell("CfgMin")), 42);
  EXPECT_EQ(vb::CLng(Cell("SetupFlag")), 0x02);
  EXPECT_EQ(RowsFrom(model_.ranges.protectedAreaFirst), 0);
  // What the image holds, the module holds.
  for (const char* key : {"CoAbout", "EconA", "ElabA", "A1EngUnt", "CfgMin", "SetupFlag"})
    EXPECT_EQ(Text(ModuleValue(key)), Text(Cell(key))) << key;

  if (GetParam() == DeviceModel::Taldo) {
    // The unit settings a definition lacks are added; set ones stay.
    EXPECT_EQ(Setting("D2EngUnt"), "NotSet");
    EXPECT_EQ(Setting("E9EngUnt"), "NotSet");
    EXPECT_EQ(Setting("A1EngUnt"), "mV");
    EXPECT_EQ(Text(ModuleValue("D2EngUnt")), "NotSet");
  } else {
    EXPECT_EQ(Setting("D2EngUnt"), "<missing>");
    // The image was read from the module first.
    EXPECT_EQ(CountOf(sent, kCoAboutRead), 1u);
  }
}

// The run's rows are in the file, for any other connection to see, while
// the module restarts: the commit costs the run no time of its own.
TEST_P(ProgramBothModels, TheRunsRowsAreCommittedWhileTheModuleRestarts) {
  Start(GetParam());
  Set({{"ElabA", "Flow"}});
  auto committedRows = [&] {
    platform::db::Workspace other;
    auto db = other.OpenDatabase((dir_ / (model_.frontDbBaseName + ".db")).string());
    auto rows = db->OpenRecordset("SELECT Count(*) AS n FROM Script WHERE Script = " + moduleId_,
                                  platform::db::RecordsetType::Snapshot);
    return vb::CLng(rows->Get("n"));
  };
  const int32_t before = committedRows();
  int32_t duringReset = -1;
  Watch([&](const std::string& line) {
    if (IsSent(line, "1Wd")) QTimer::singleShot(model_.waits.reset / 2, [&] { duringReset = committedRows(); });
  });
  EXPECT_TRUE(Program(Marking()));
  EXPECT_GT(duringReset, before);
  EXPECT_EQ(duringReset, committedRows());
}

TEST_P(ProgramBothModels, AFailingBlockGivesFalseButTheRestStillRunsAndIsDownloaded) {
  Start(GetParam());
  const std::vector<NamedProgrammer> blocks{
      {"fails", &TestBlocks::Fails}, {"mark", &TestBlocks::WritesItsMark}, {"raises", &TestBlocks::Raises}};
  EXPECT_FALSE(Program(blocks));
  EXPECT_EQ(TestBlocks::ran, (std::vector<std::string>{"fails", "mark", "raises"}));
  EXPECT_EQ(Traced("Program All error;Division by zero"), 1u);
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(vb::CLng(ModuleValue("CfgMin")), 42);
  ExpectTidy();

  // A block whose error the driver caught is a failed block too.
  TestBlocks::ran.clear();
  EXPECT_FALSE(Program({{"raises", &TestBlocks::Raises}}));
  EXPECT_EQ(Resets(), 2);
}

TEST_P(ProgramBothModels, AModuleThatNeverAnswersTheAdReadIsProgrammedAfter51Reads) {
  Start(GetParam());
  // Each A-D read fails as soon as it is out, as an unanswered read does
  // after its wait (a Stop for that one request).
  std::vector<int16_t> bars;
  Watch([&](const std::string& line) {
    if (IsSent(line, kAdRead)) {
      bars.push_back(program_->bar.prgBar());
      program_->status.SetStopRequested(true);
    } else if (line.find("Stoped By User") != std::string::npos) {
      program_->status.SetStopRequested(false);
    }
  });
  EXPECT_TRUE(Program(Marking()));
  Watch({});
  const auto sent = Sent();
  ASSERT_GE(sent.size(), 53u);
  EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.begin() + 52), std::vector<std::string>(51, kAdRead));
  EXPECT_EQ(CountOf(sent, kAdWrite), 0u);
  std::vector<int16_t> want;
  for (int16_t i = 0; i <= 100; i += 2) want.push_back(i);
  EXPECT_EQ(bars, want);
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(vb::CLng(ModuleValue("CfgMin")), 42);
}

TEST_P(ProgramBothModels, ARefusedAdWriteQuitsBeforeTheImage) {
  Start(GetParam());
  Watch([&](const std::string& line) {
    if (IsSent(line, kAdWrite)) WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::WrongPointer); });
  });
  EXPECT_FALSE(Program(Marking()));
  Watch({});
  EXPECT_EQ(Sent(), (std::vector<std::string>{kVersionRead, kAdRead, kAdWrite}));
  EXPECT_EQ(Traced("Could not disable A-D"), 1u);
  EXPECT_EQ(Traced("Program All Quit Early"), 1u);
  EXPECT_TRUE(TestBlocks::ran.empty());
  EXPECT_EQ(Resets(), 0);
  ExpectTidy();
}

TEST_P(ProgramBothModels, WhileBusyItReturnsFalseAndTouchesNothing) {
  Start(GetParam());
  program_->status.SetProgrammingBusy(true);
  State().TableSlotsUsed = 3;
  State().SetupFlagByte = 0x81;
  EXPECT_FALSE(Program(Marking()));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(pointers_.empty());
  EXPECT_TRUE(shownMessages_.empty());
  EXPECT_TRUE(TestBlocks::ran.empty());
  EXPECT_EQ(State().TableSlotsUsed, 3);
  EXPECT_EQ(State().SetupFlagByte, 0x81);
  EXPECT_TRUE(program_->status.ProgrammingBusy());
  EXPECT_EQ(Traced("Program All Quit Early"), 0u);
  EXPECT_EQ(RowsFrom(0), 0);
}

TEST_P(ProgramBothModels, ASingleABlockComputesNotFiniteIsNotProgrammed) {
  // An infinity or NaN a block works out fails its write as CSng does.
  struct Case {
    const char* what;
    vb::Value value;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"block's infinity", vb::Value(inf)},
      {"block's negative infinity", vb::Value(-inf)},
      {"block's NaN", vb::Value(std::numeric_limits<float>::quiet_NaN())},
  };
  Start(GetParam());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set({{"EconA", "1.5"}, {"EconB", "2.5"}});
    TestBlocks::cells = {{"EconB", c.value}};
    const size_t before = Traced("Program All error;Overflow");
    EXPECT_FALSE(Program({{"cells", &TestBlocks::WritesCells}}));
    EXPECT_EQ(Traced("Program All error;Overflow"), before + 1);
    // The module keeps a finite value; the rest of the definition is programmed.
    const vb::Value held = ModuleValue("EconB");
    EXPECT_TRUE(std::isfinite(vb::CDbl(held))) << vb::CStr(held);
    EXPECT_EQ(vb::CDbl(ModuleValue("EconA")), 1.5);
  }
  // The largest single is programmed as it is.
  Set({{"EconB", "3.4e38"}});
  TestBlocks::cells.clear();
  EXPECT_TRUE(Program({{"cells", &TestBlocks::WritesCells}}));
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(ModuleValue("EconB"))), 3.4e38f);
}

// One number of a block's settings beyond a single stops the whole run
// before the module hears a word: the blocks' trap would program the block
// as if it were 0 and go on.
TEST_P(ProgramBothModels, ANumberNoSingleHoldsRefusesTheRunBeforeAnyWrite) {
  struct Case {
    const char* block;
    const char* key;
    const char* value;
    const char* named;  // what the box names
  };
  const Case cases[] = {
      {"system", "AuxVset", "1e39", "AuxVset"},
      {"field bus", "FiTouVal", "-1e39", "FiTouVal"},
      {"analog inputs", "A1EngMax", "1e39", "A1EngMax"},
      {"pulse inputs", "D1EngMax", "4e38", "D1EngMax"},
      {"relays", "R1TriUpp", "1e39", "R1TriUpp"},
      {"output", "O1CalMax", "1e39", "O1CalMax"},
      {"equation constant, a direct key", "EconA", "1e39", "EconA"},
      {"equation range", "E4EngMax", "1e400", "E4EngMax"},
      {"access menus", "CoTrgMax", "-4e38", "CoTrgMax"},
      {"lookup table of an input", "A1LookUp", "Tab900", "Tab900 point 5 Out"},
  };
  // The end-user programs run the same engine on their own definitions.
  for (const vyr::Edition edition : {vyr::Edition::Debug, vyr::Edition::EndUser}) {
    SCOPED_TRACE(edition == vyr::Edition::Debug ? "debug" : "end-user");
    TearDown();
    Start(GetParam(), edition);
    Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) "
         "VALUES (900, 'Tab900', 'spike', 0, 0, 100)");
    for (int e = 0; e <= 100; ++e)
      Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (900, " + std::to_string(e) + ", " + std::to_string(e) +
           ", " + (e == 5 ? std::string("1e39") : std::to_string(e)) + ", 0)");
    const std::string untouched = WithSim([](sim::Module& m) { return m.Read(0, 0x10000); });
    for (const Case& c : cases) {
      SCOPED_TRACE(c.block);
      Exec("DELETE FROM Module WHERE Module = " + moduleId_);
      // A text key may hold such a text: it goes out as text.
      Set({{"ElabA", "1e39"}, {"EconB", "2.5"}, {c.key, c.value}});
      const std::string box = RefusedBox(untouched);
      EXPECT_NE(box.find(c.named), std::string::npos) << box;
      EXPECT_NE(box.find(c.key == std::string("A1LookUp") ? "1E+39" : c.value), std::string::npos) << box;
      EXPECT_NE(box.find("Nothing was written"), std::string::npos) << box;
    }
    // Every number within a single's range, the record programs.
    Exec("DELETE FROM Module WHERE Module = " + moduleId_);
    Set({{"ElabA", "1e39"}, {"EconA", "3.4e38"}, {"O1CalMax", "-3.4e38"}});
    EXPECT_TRUE(Program(Marking()));
    EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(ModuleValue("EconA"))), 3.4e38f);
    EXPECT_EQ(Text(ModuleValue("ElabA")), "1e39");
  }
}

// An equation program longer than its memory cell stops the run before the
// module hears a word, as a number no single holds does: programmed, it
// would be cut mid-instruction and the module would run what the record
// does not hold. One that fills its cell is programmed whole.
TEST_P(ProgramBothModels, AProgramLongerThanItsCellRefusesTheRunBeforeAnyWrite) {
  const int cell = vyr::ByModel(GetParam(), 256, 128);
  // Reads of CH1 and a save into M4, this many characters long.
  const auto program = [](int characters) {
    std::string text;
    for (int i = 0; i < (characters - 2) / 2; ++i) text += "m0";
    return text + "M4 ";
  };
  for (const vyr::Edition edition : {vyr::Edition::Debug, vyr::Edition::EndUser}) {
    SCOPED_TRACE(edition == vyr::Edition::Debug ? "debug" : "end-user");
    TearDown();
    Start(GetParam(), edition);
    const std::string untouched = WithSim([](sim::Module& m) { return m.Read(0, 0x10000); });
    for (const int length : {cell + 2, cell + 34}) {
      SCOPED_TRACE(length);
      Exec("DELETE FROM Module WHERE Module = " + moduleId_);
      Set({{"EquForm", program(length)}, {"EconA", "2.5"}});
      const std::string box = RefusedBox(untouched);
      for (const std::string& part : std::vector<std::string>{"EquForm", " " + std::to_string(length) + " characters",
                                                              "cell holds " + std::to_string(cell), "Nothing was written"})
        EXPECT_NE(box.find(part), std::string::npos) << part << " in " << box;
      EXPECT_EQ(prompter_.Calls().back().title, "Program All");
    }
    // A program that fills its cell, its closing blank cut, goes whole.
    Exec("DELETE FROM Module WHERE Module = " + moduleId_);
    Set({{"EquForm", program(cell)}});
    EXPECT_TRUE(Program(Marking()));
    EXPECT_EQ(Text(ModuleValue("EquForm")), vb::RTrim(program(cell)));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ProgramBothModels, vyr::test::BothModels(), vyr::test::ModelParamName());

TEST_F(ProgramAllTest, TheFirmwareGateRefusesTaldoModulesUpTo10601) {
  struct Case {
    DeviceModel model;
    vyr::Edition edition;
    std::string version;
    bool programmed;
  };
  const Case cases[] = {
      {DeviceModel::Taldo, vyr::Edition::Debug, "V1.06.01", false},
      {DeviceModel::Taldo, vyr::Edition::EndUser, "V1.06.01", false},
      {DeviceModel::Taldo, vyr::Edition::Debug, "V1.06.02", true},
      {DeviceModel::Merin, vyr::Edition::Debug, "V1.06.01", true},  // no gate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vyr::test::ModelName(c.model) + " " + c.version);
    TearDown();
    Start(c.model, c.edition);
    WithSim([&](sim::Module& m) { m.SetSoftwareVersion(c.version); });
    // A definition without settings: no direct keys, the description still.
    EXPECT_EQ(Program({}), c.programmed);
    EXPECT_EQ(Resets(), c.programmed ? 1 : 0);
    ExpectTidy();
    if (c.programmed) {
      EXPECT_TRUE(shownMessages_.empty());
      Reopen();
      EXPECT_EQ(Text(Cell("CoAbout")), "Pump station 4");
      continue;
    }
    EXPECT_EQ(shownMessages_, std::vector<std::string>{Message("VyrOld")});
    EXPECT_EQ(Sent(), std::vector<std::string>{kVersionRead});
    EXPECT_EQ(StatusLine(), "VYR S/W" + std::string("Internal S/W:\t") + c.version);
    // The quit line is a diagnostic: debug programs only.
    EXPECT_EQ(Traced("Program All Quit Early"), c.edition == vyr::Edition::Debug ? 1u : 0u);
  }
}

TEST_F(ProgramAllTest, AModuleNotInConfigureModeIsLeftAlone) {
  Use(DeviceModel::Taldo);
  WithSim([](sim::Module& m) { m.SetMode(sim::ModeReadOnly); });
  Connect();
  NewModule();
  EXPECT_FALSE(Program(Marking()));
  EXPECT_EQ(program_->ui.shown, std::vector<std::string>{"text of ProgConfig"});
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(TestBlocks::ran.empty());
  EXPECT_EQ(Traced("Program All Quit Early"), 1u);
  ExpectTidy();
}

TEST_F(ProgramAllTest, AFailedVersionReadIsRefused) {
  Start(DeviceModel::Taldo);
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(Program(Marking()));
  EXPECT_EQ(State().FirmwareNumber, -1);
  EXPECT_EQ(StatusLine(), "VYR S/WInternal S/W:\t?");
  EXPECT_EQ(shownMessages_, std::vector<std::string>{Message("VyrOld")});
  EXPECT_EQ(Sent(), std::vector<std::string>{kVersionRead});
}

// A peer that answers every request with a damaged check character is no
// old module: the box names the damage, and a later read that times out in
// silence is the old refusal again.
TEST_F(ProgramAllTest, AVersionReadAnsweredOnlyWithBadCheckCharactersSaysSo) {
  Start(DeviceModel::Taldo);
  WithSim([](sim::Module& m) { m.SetFaults({{sim::Fault::BadLrc, 1.0, -1}}); });
  EXPECT_FALSE(Program(Marking()));
  EXPECT_EQ(State().FirmwareNumber, -1);
  ASSERT_EQ(shownMessages_.size(), 1u);
  EXPECT_EQ(shownMessages_[0], vyr::program::BadCheckMessage("7RCV1.06.02")) << shownMessages_[0];
  EXPECT_EQ(Sent(), std::vector<std::string>{kVersionRead});
  shownMessages_.clear();
  WithSim([](sim::Module& m) {
    m.SetFaults({});
    m.InjectNext(sim::Fault::Drop);
  });
  EXPECT_FALSE(Program(Marking()));
  EXPECT_EQ(shownMessages_, std::vector<std::string>{Message("VyrOld")});
}

// Merin: the module's image is reused when it holds the add-on menus.
class MerinImage : public ProgramAllTest {
 protected:
  void SetUp() override { Start(DeviceModel::Merin); }
  void Write(const std::string& key, const vb::Value& v) {
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), v, key)) << key;
  }
  int RowsAt(int32_t address, const std::string& kind) {
    auto rs = db_->OpenRecordset("SELECT Count(*) AS n FROM Script WHERE Script = " + moduleId_ +
                                     " AND [Add] = " + std::to_string(address) + " AND Ty = '" + kind + "'",
                                 platform::db::RecordsetType::Snapshot);
    return vb::CInt(rs->Get("n"));
  }
};

TEST_F(MerinImage, AnImageWithItsMenusIsReusedWithoutItsProtectedAndOldWriteRows) {
  Write("M1Sel", vb::Value(static_cast<vb::Byte>(3)));
  Write("SetupFlag", vb::Value(static_cast<vb::Byte>(0x10)));
  Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + moduleId_ + ", 11300, 'd', '00000000')");
  Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + moduleId_ + ", 4000, 'z2', '1W@00000000')");
  // A data row beyond the download's end.
  Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + moduleId_ + ", 10600, 'd', '55555555')");
  const std::string before = SimMemory(10600, 4);
  Reopen();

  EXPECT_TRUE(Program(Marking()));
  const auto sent = Sent();
  EXPECT_EQ(CountOf(sent, kCoAboutRead), 0u);  // no memory read
  EXPECT_EQ(Resets(), 1);
  Reopen();
  EXPECT_EQ(RowsFrom(model_.ranges.protectedAreaFirst), 0);
  EXPECT_EQ(RowsAt(4000, "z2"), 0);
  EXPECT_EQ(RowsAt(10600, "d"), 1);
  EXPECT_EQ(SimMemory(10600, 4), before);
  // The module's setup flags start from the image: the block's bit is added.
  EXPECT_EQ(vb::CLng(Cell("SetupFlag")), 0x12);
  EXPECT_EQ(vb::CLng(ModuleValue("SetupFlag")), 0x12);
  EXPECT_EQ(vb::CLng(ModuleValue("M1Sel")), 3);
}

TEST_F(MerinImage, AnImageWithoutMenusIsReadFromTheModuleFirst) {
  const int32_t at = AddressOf("CfgMaj");
  ASSERT_GT(at, 0);
  WithSim([&](sim::Module& m) { m.Poke(static_cast<uint16_t>(at), 7); });
  Write("M1Sel", vb::Value(static_cast<vb::Byte>(0)));
  Reopen();
  EXPECT_TRUE(Program(Marking()));
  EXPECT_EQ(CountOf(Sent(), kCoAboutRead), 1u);
  Reopen();
  EXPECT_EQ(vb::CLng(Cell("CfgMaj")), 7);
  EXPECT_EQ(vb::CLng(ModuleValue("CfgMaj")), 7);
  EXPECT_EQ(vb::CLng(ModuleValue("CfgMin")), 42);
}

TEST_F(MerinImage, AModuleThatStopsAnsweringTheMemoryReadIsNotProgrammed) {
  bool adDone = false;
  Watch([&](const std::string& line) {
    if (IsSent(line, kAdWrite)) adDone = true;
    else if (adDone && line.find("(sent)") != std::string::npos) program_->status.SetStopRequested(true);
  });
  EXPECT_FALSE(Program(Marking()));
  Watch({});
  program_->status.SetStopRequested(false);
  EXPECT_TRUE(TestBlocks::ran.empty());
  EXPECT_EQ(Resets(), 0);
  EXPECT_EQ(CountOf(Sent(), "1Wd"), 0u);
  EXPECT_EQ(Traced("Program All Quit Early"), 1u);
  ExpectTidy();
}

}  // namespace
}  // namespace programtest
