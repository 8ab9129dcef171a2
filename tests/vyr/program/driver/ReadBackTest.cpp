// ReadVyrProgram against the simulated module: a module programmed first
// (direct keys, description, cells a test block writes) is read back into a
// new record: its name, serial number, "Verify", the direct keys, the type
// settings, the writer's version, and what a failure leaves.
#include "platform/ui/Prompter.h"
#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/driver/DriverFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ReadBack.h"
#include "vyr/program/StandardEquations.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using Cells = std::vector<std::pair<std::string, vb::Value>>;

// The cast to a VB Byte keeps only eight bits, so the tests pass values from 0 to 255.
vb::Value Byte(int v) { return vb::Value(static_cast<vb::Byte>(v)); }

// moduleId_ names the record in hand and changes during a test: ProgramThenRead keeps the
// programmed record's number in programmed_, then Read moves moduleId_ to the newest record, which
// Header looks at from then on. Each change of moduleId_ in these tests is followed by Reopen(),
// so that the settings checked afterwards belong to the same record.
class ReadBack : public DriverTest {
 protected:
  // Programs the current record into the module with these cells written
  // by a block, then reads the module back; the new record becomes the
  // current one. False when no window opened.
  bool ProgramThenRead(const Cells& cells, std::string description = "Pump station 4") {
    // The block is handed over as a bare function, so its cells reach it through this static. They
    // stay set until the next test or case replaces them.
    TestBlocks::cells = cells;
    programmed_ = moduleId_;
    EXPECT_TRUE(vyr::program::ProgramAllWith({{"cells", &TestBlocks::WritesCells}}, Env(), Settings(), Image(),
                                             moduleId_, description));
    Reopen();
    return Read();
  }
  bool Read() {
    // Success is judged by the windows: a read back that ends well opens one for its new record,
    // and a failed one opens none.
    const size_t before = windows_.opened.size();
    // The programming that ran before leaves its own traces in both lists. Cleared here, they show
    // only what the read back did. The prompter's calls are not cleared, so a box from the
    // programming would count in the tests as well.
    pointers_.clear();
    TestBlocks::ran.clear();
    vyr::program::ReadVyrProgramWith(readers_, Env());
    // Taken after a failure too: an interrupted read back leaves its unfinished record behind, and
    // the failure tests look at that one. If no record was made, this is the highest number
    // already there.
    moduleId_ = std::to_string(LastModule());
    Reopen();
    return windows_.opened.size() > before;
  }
  int32_t LastModule() {
    // New records get rising numbers, so the highest one is the newest. Max over an empty table is
    // Null, so at least one header has to exist.
    auto rs = db_->OpenRecordset("SELECT Max(Module) AS n FROM ModuleHeader", platform::db::RecordsetType::Snapshot);
    return vb::CLng(rs->Get("n"));
  }
  std::string Header(const std::string& field) {
    // The field goes into the SQL as it stands and has to be a column name. A missing record gives
    // "<no header>", which a test can tell from an empty field.
    auto rs = db_->OpenRecordset("SELECT " + field + " FROM ModuleHeader WHERE Module = " + vyr::SqlNumber(moduleId_),
                                 platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<no header>" : vb::CStr(rs->Get(field));
  }
  // The record the module was programmed from. Tests that program more than once set moduleId_
  // back to it, since otherwise they would go on from the record just read.
  std::string programmed_;
  // By default a single reader that only leaves a note in TestBlocks::ran: "read", or "read pc"
  // for a PC special. Tests of failures put a failing reader in front of it and check that the
  // note does not appear.
  std::vector<vyr::program::NamedReader> readers_{{"note", &TestReaders::Notes}};
};

class ReadBothModels : public ReadBack, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  // Both models run each test of this class. The tests on plain ReadBack call Start themselves,
  // because they choose the model case by case.
  void SetUp() override { Start(GetParam()); }
};

TEST_P(ReadBothModels, ANewRecordIsNamedFromTheMenusWithItsSerialNumberAndVerify) {
  // Set in the simulated module and not in the record, so the "49400" in the new header can only
  // have come over the line.
  WithSim([](sim::Module& m) { m.SetSerialNumber(49400); });
  Set({{"A1Type", "A1Dc10V"}, {"ElabA", "Flow"}});
  // M1Sel 1 and M2Sel 2 are the menu numbers that GetMenuNames gets below for the expected name.
  // SetupFlag has to arrive in the program's state as the byte 0xA5.
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(1)}, {"M2Sel", Byte(2)}, {"SetupFlag", Byte(0xA5)}}));

  EXPECT_NE(moduleId_, programmed_);
  EXPECT_EQ(windows_.opened.back(), (std::pair<std::string, int32_t>{"Module", std::stoi(moduleId_)}));
  // The menu names are trimmed before the suffix is added, and the cut to 50 comes last, so with
  // long menu names it is the suffix that gets shortened.
  const std::string name = vb::Left(vb::Trim("QF550-" + vyr::program::GetMenuNames(Env(), 1, 2)) + "(Read VYR)", 50);
  EXPECT_EQ(Header("Description"), name);
  EXPECT_EQ(Header("SN"), "49400");
  EXPECT_EQ(Setting("Verify"), "Verify");
  // Texts come back without their cell's padding: blanks after the text;
  // a cell never written (zero bytes) is no setting and does not come back.
  EXPECT_EQ(Setting("ElabA"), "Flow");
  EXPECT_EQ(Setting("ElabB"), "<missing>");
  // Not a PC special: the type settings go (the readers set their own).
  EXPECT_EQ(Setting("A1Type"), "<missing>");
  EXPECT_EQ(State().SetupFlagByte, 0xA5);
  EXPECT_EQ(TestBlocks::ran, std::vector<std::string>{"read"});
  EXPECT_FALSE(program_->status.ProgrammingBusy());
  // Checked with ASSERT because front() and back() of an empty vector are undefined. Only the ends
  // are compared: the hourglass has to come first and the default pointer last, whatever lies
  // between.
  ASSERT_FALSE(pointers_.empty());
  EXPECT_EQ(pointers_.front(), vyr::program::MousePointer::Hourglass);
  EXPECT_EQ(pointers_.back(), vyr::program::MousePointer::Default);
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(ReadBothModels, APcSpecialIsNamedFromItsDescriptionAndKeepsItsTypes) {
  Set({{"A1Type", "A1Dc10V"}, {"CoType", "CoSpec"}});
  // M1Sel 255 marks a PC special. Its name is the description stored in the module, without the
  // outer blanks, and the menus play no part.
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(255)}}, "  Special build 7 "));
  EXPECT_EQ(Header("Description"), "Special build 7(Read VYR)");
  // As the range table names them, so that the wizard's Verify finds them.
  EXPECT_EQ(Setting("A1Type"), "A1Dc10V");
  EXPECT_EQ(Setting("CoType"), "CoSpec");
  EXPECT_EQ(TestBlocks::ran, std::vector<std::string>{"read pc"});
  EXPECT_EQ(beeps_, 0);
}

TEST_P(ReadBothModels, ALongDescriptionIsCutTo50Characters) {
  // 56 characters and the ten of "(Read VYR)" make 66. The cut to 50 falls inside the description,
  // so nothing of the suffix is left.
  const std::string text(56, 'd');
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(255)}}, text));
  EXPECT_EQ(Header("Description"), std::string(50, 'd'));
}

TEST_P(ReadBothModels, FormulaTextsKeepTheirFirstWordUnlessAPcSpecial) {
  // The channel formulas are read the same way once they are direct keys.
  Exec("INSERT INTO ModuleKeys (Key, Ch, Use, Description, Direct) VALUES ('A1Formul', 'A1', '', 'f', -1)");
  const bool merin = GetParam() == DeviceModel::Merin;
  struct Case {
    int menu;
    std::string equation, formula;
    std::string wantEquation, wantFormula;
  };
  // With menu 1 a text ends at its first blank and keeps one blank behind it, so "A+B  C   "
  // becomes "A+B ". With 255 the inner blanks stay, and only the run at the end shrinks to one.
  // For a leading blank the models differ: Taldo skips it and finds "A+B ", while Merin takes the
  // empty word before it and returns just the blank.
  const Case cases[] = {
      {1, "A+B  C   ", "X*2 Y", "A+B ", "X*2 "},
      // The text as stored, trailing blanks cut to one.
      {255, "A+B  C   ", "X*2 Y", "A+B  C ", "X*2 Y "},
      // Merin splits the text as it stands: a leading blank leaves nothing.
      {1, " A+B C", " X", merin ? " " : "A+B ", merin ? " " : "X "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation + "|" + std::to_string(c.menu));
    Set({{"EquForm", c.equation}, {"A1Formul", c.formula}});
    ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(c.menu)}}));
    EXPECT_EQ(Setting("EquForm"), c.wantEquation);
    EXPECT_EQ(Setting("A1Formul"), c.wantFormula);
    // The next case has to change and program the first record again, not the one just read, whose
    // texts are already cut.
    moduleId_ = programmed_;
    Reopen();
  }
}

TEST_P(ReadBothModels, AModuleThatStopsAnsweringLeavesTheRecordAndSaysSo) {
  Set({{"ElabA", "Flow"}});
  TestBlocks::cells = {{"M1Sel", Byte(1)}};
  std::string description = "Pump";
  // Programmed directly and not through ProgramThenRead, because the stop below must be armed
  // between the programming and the read back.
  ASSERT_TRUE(vyr::program::ProgramAllWith({{"cells", &TestBlocks::WritesCells}}, Env(), Settings(), Image(),
                                           moduleId_, description));
  size_t reads = 0;
  // The module itself is not changed. The fortieth line marked "(sent)" raises the stop request,
  // which makes the exchange fail in the middle of the read back. The comparison with == raises it
  // once only.
  Watch([&](const std::string& line) {
    if (line.find("(sent)") != std::string::npos && ++reads == 40) program_->status.SetStopRequested(true);
  });
  // The answer has to be waiting before Read(), because the box opens inside that call.
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(Read());
  // The watcher holds a reference to the local counter, so it is taken away before the test ends.
  // The stop request is cleared as well, since it would otherwise stay raised.
  Watch({});
  program_->status.SetStopRequested(false);
  // An unfinished record is known by two signs: it still has the working name "Read VYR Program",
  // and it has no "Verify" setting.
  EXPECT_EQ(Header("Description"), "Read VYR Program");
  EXPECT_EQ(Setting("Verify"), "<missing>");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Read VYR Program");
  // The style is a sum of flags that may hold a button choice too, so only the critical bit is
  // masked out and compared.
  EXPECT_EQ(prompter_.Calls()[0].style & platform::ui::vbCritical, platform::ui::vbCritical);
  EXPECT_NE(prompter_.Calls()[0].prompt.find("did not answer"), std::string::npos) << prompter_.Calls()[0].prompt;
  EXPECT_FALSE(program_->status.ProgrammingBusy());
  EXPECT_EQ(pointers_.back(), vyr::program::MousePointer::Default);
}

TEST_P(ReadBothModels, AFailingReaderStopsTheReadBack) {
  // Readers run in the order of this list. The note reader stands second, so its absence from
  // TestBlocks::ran shows that the first failure ended the run.
  readers_ = {{"ReadSomething", &TestReaders::Fails}, {"note", &TestReaders::Notes}};
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(ProgramThenRead({{"M1Sel", Byte(1)}}));
  EXPECT_EQ(TestBlocks::ran, std::vector<std::string>{"read fails"});
  EXPECT_EQ(Header("Description"), "Read VYR Program");
  EXPECT_EQ(Setting("Verify"), "<missing>");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Read VYR Program");
  // The box names the reader by its entry in the list, which is how the user learns which part
  // failed.
  EXPECT_NE(prompter_.Calls()[0].prompt.find("ReadSomething failed"), std::string::npos) << prompter_.Calls()[0].prompt;
}

TEST_P(ReadBothModels, ARunTimeErrorEndsTheReadBackInABox) {
  TestBlocks::cells = {{"M1Sel", Byte(1)}};
  std::string description = "Pump";
  // The record is programmed before the trigger exists, so only the read back meets the failing
  // insert.
  ASSERT_TRUE(vyr::program::ProgramAllWith({{"cells", &TestBlocks::WritesCells}}, Env(), Settings(), Image(),
                                           moduleId_, description));
  // Adding the "Verify" row fails in the database.
  Exec("CREATE TEMP TRIGGER NoVerify BEFORE INSERT ON Module WHEN NEW.Key = 'Verify' "
       "BEGIN INSERT INTO NoVerifyHere VALUES (1); END");
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(Read());
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Read VYR Program");
  EXPECT_EQ(prompter_.Calls()[0].style & platform::ui::vbCritical, platform::ui::vbCritical);
  EXPECT_NE(prompter_.Calls()[0].prompt.find("NoVerifyHere"), std::string::npos) << prompter_.Calls()[0].prompt;
  EXPECT_EQ(Header("Description"), "Read VYR Program");
  EXPECT_FALSE(program_->status.ProgrammingBusy());
}

// A run-time error inside a reader (a damaged reply's overflow): the box says
// what failed, where, and that the record it leaves is incomplete.
TEST_P(ReadBothModels, ARunTimeErrorsBoxSaysWhatFailedAndWhere) {
  readers_ = {{"ReadOverflowing", &TestReaders::Overflows}, {"note", &TestReaders::Notes}};
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(ProgramThenRead({{"M1Sel", Byte(1)}}));
  EXPECT_EQ(TestBlocks::ran, std::vector<std::string>{"read overflows"});
  EXPECT_EQ(Header("Description"), "Read VYR Program");
  EXPECT_EQ(Setting("Verify"), "<missing>");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  const std::string& text = prompter_.Calls()[0].prompt;
  EXPECT_EQ(prompter_.Calls()[0].title, "Read VYR Program");
  EXPECT_NE(text.find("Overflow (run-time error 6) in ReadOverflowing"), std::string::npos) << text;
  // Read() has moved moduleId_ to the highest number even though it failed, so this is the
  // unfinished record the box has to name.
  EXPECT_NE(text.find("The incomplete record " + moduleId_), std::string::npos) << text;
}

TEST_P(ReadBothModels, ProgrammingIsRefusedWhileAReadBackRuns) {
  // This first run fills the module and makes one record. Its number is kept to show that the
  // second read back makes yet another.
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(1)}}));
  const std::string readId = moduleId_;
  moduleId_ = programmed_;
  Reopen();
  int refused = 0;
  size_t sentThen = 0, sentAfter = 0;
  // The attempt is made from inside the read back, at its first sent request, when the module is
  // surely in use. After one refusal the counter keeps later lines from trying again, so exactly 1
  // is expected.
  Watch([&](const std::string& line) {
    if (refused == 0 && line.find("(sent)") != std::string::npos) {
      std::string description = "again";
      sentThen = RequestsSeen();
      if (!vyr::program::ProgramAll(Env(), Settings(), Image(), moduleId_, description)) ++refused;
      sentAfter = RequestsSeen();
    }
  });
  EXPECT_TRUE(Read());
  Watch({});
  EXPECT_EQ(refused, 1);
  // Equal counts show that the refusal comes before anything is sent. A single request here would
  // land in the middle of the running exchange.
  EXPECT_EQ(sentAfter, sentThen);
  EXPECT_NE(moduleId_, readId);
}

TEST_P(ReadBothModels, AReadBackWhileProgrammingRunsDoesNothing) {
  const int32_t before = LastModule();
  // Setting the flag by hand stands for a programming run in progress. The read back must then
  // make no record, send nothing and leave the flag alone: clearing it would free the module while
  // the other run still uses it.
  program_->status.SetProgrammingBusy(true);
  Mark();
  vyr::program::ReadVyrProgramWith(readers_, Env());
  EXPECT_TRUE(program_->status.ProgrammingBusy());  // the running one keeps its flag
  program_->status.SetProgrammingBusy(false);
  EXPECT_EQ(LastModule(), before);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(prompter_.Calls().empty());
  EXPECT_TRUE(windows_.opened.empty());
  // The user is told in the status line, with no box to answer while the other run goes on.
  EXPECT_NE(StatusLine().find("try again when it ends"), std::string::npos) << StatusLine();
}

INSTANTIATE_TEST_SUITE_P(Models, ReadBothModels, vyr::test::BothModels(), vyr::test::ModelParamName());

// The writer's version stamp of a PC special: the models compare different
// numbers of the running program's version (Taldo 19.2.6, Merin 1.5.95).
TEST_F(ReadBack, APcSpecialFromANewerProgramIsWarnedAndStillRead) {
  struct Case {
    DeviceModel model;
    int major, minor;
    std::string warning;  // "" for none
  };
  // Taldo compares with 19.2: 19.3 is newer and warns, while 19.2 and 18.9 do not, although 9 is
  // greater than 2, because the major number decides first. Merin compares with 5.95, so 6.0 warns
  // and 5.95 does not. The texts differ too: Taldo shows the minor number with two digits,
  // "19.03", and Merin shows major 6 as 106.
  const Case cases[] = {
      {DeviceModel::Taldo, 19, 3, "Written with TALDO Programmer 19.03 "},
      {DeviceModel::Taldo, 19, 2, ""},
      {DeviceModel::Taldo, 18, 9, ""},
      {DeviceModel::Merin, 6, 0, "Written with: 106 Rev:00 "},
      {DeviceModel::Merin, 5, 95, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    // The fixture is taken down and started by hand, so that the beeps and traces counted below
    // belong to this case alone.
    TearDown();
    Start(c.model);
    ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(255)}, {"CfgMaj", Byte(c.major)}, {"CfgMin", Byte(c.minor)}}));
    const std::string text = vyr::modVyr::GetMessage(model_, *db_, "CfgMaj");
    // Traced with the part common to both models' texts, so that a warning with wrong numbers is
    // also noticed in the cases that expect none.
    EXPECT_EQ(Traced("Written with"), c.warning.empty() ? 0u : 1u);
    if (!c.warning.empty()) {
      EXPECT_EQ(Traced(c.warning + text), 1u);
    }
    EXPECT_EQ(beeps_, c.warning.empty() ? 0 : 1);
    EXPECT_EQ(Setting("Verify"), "Verify");
  }
}

TEST_F(ReadBack, TaldoCutsTheEquationOfAnOldWriterTo128Characters) {
  Start(DeviceModel::Taldo);
  // There is no blank in the text, so the first-word rule of menu 1 cannot shorten it, and any cut
  // must come from the writer's version.
  const std::string equation(200, 'q');
  Set({{"EquForm", equation}});
  // Major version 0 counts as an old writer: 128 of the 200 characters stay, with no blank after
  // them.
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(1)}, {"CfgMaj", Byte(0)}, {"CfgMin", Byte(5)}}));
  EXPECT_EQ(Setting("EquForm"), std::string(128, 'q'));

  moduleId_ = programmed_;
  Reopen();
  ASSERT_TRUE(ProgramThenRead({{"M1Sel", Byte(1)}, {"CfgMaj", Byte(1)}, {"CfgMin", Byte(5)}}));
  // From major version 1 on, all 200 characters come back, followed by the one blank that the
  // first-word rule leaves.
  EXPECT_EQ(Setting("EquForm"), equation + " ");
}

}  // namespace
}  // namespace programtest
