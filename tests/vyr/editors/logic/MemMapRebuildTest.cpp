// The memory-map rebuild on real databases of both models: holes and
// fillers of a group, the hole limit, addresses of the upper half, the
// models' sizes, the failures it reports and that its run tables change
// whole or not at all (also when the process is killed in the middle).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/vyr/editors/MemMapFixture.h"

namespace editorstest {
namespace {

using namespace vyr::editors;
namespace ui = platform::ui;

// A statement the old dialect does not know, on its own connection.
void RawExec(const std::string& path, const std::string& sql) {
  // The connection is separate from the fixture's and is closed again here, so the schema change
  // is in the file before the rebuild starts.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // SQLite allocates the error text, and freeing a null pointer is harmless when there was no
  // error.
  sqlite3_free(err);
  sqlite3_close(db);
}

// Fixture for the rebuild. A test builds a small map with Group and Item, queues the answer to the
// message box, calls Rebuild and reads the tables back. The helpers return rows as text, so a
// whole table state can be compared before and after a run.
class MemMapRebuild : public MemMapTest {
 public:
  bool Rebuild() {
    auto env = Env();
    return RebuildMemoryMap(env);
  }
  // Joins the unmapped bytes into one string, each as address, start of its chunk and DT, so a
  // single comparison shows how the holes were cut up.
  std::string Fillers() {
    std::string out;
    for (const auto& r : Rows("SELECT LookAdd, PartOff, DT FROM MemMapLookEdit WHERE Not Mapped ORDER BY LookAdd"))
      out += r + " ";
    return out;
  }
  std::string About(const std::string& st) { return Scalar("SELECT MemAbout FROM MemGroupEdit WHERE StHex = '" + st + "'"); }
  // What the rebuild derives from the items and groups, as it stands.
  std::vector<std::string> Derived() {
    // Three tables in a fixed order, each sorted by its key, so two snapshots are equal exactly
    // when these columns are.
    auto a = Rows("SELECT LookAdd, PartOff, DT, Mapped, Head FROM MemMapLookEdit ORDER BY LookAdd");
    auto b = Rows("SELECT StHex, StDec, EnDec, MemAbout FROM MemGroupEdit ORDER BY StHex");
    auto c = Rows("SELECT MemKey, AddDec FROM MemMapEdit ORDER BY MemKey");
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
  }
  // A byte map left by an earlier rebuild.
  void EarlierByteMap() {
    // Marks that the maps of these tests would not produce: a byte at 4000 and -7 as decimal
    // address. If a failing rebuild clears or overwrites anything, the comparison of Derived shows
    // it.
    Exec("INSERT INTO MemMapLookEdit (LookAdd, PartOff, DT, Mapped, Head) VALUES (4000, 4000, 5, True, True)");
    Exec("UPDATE MemMapEdit SET AddDec = -7");
    Exec("UPDATE MemGroupEdit SET StDec = -7, MemAbout = 'earlier'");
  }
  // The run tables as they stand.
  std::vector<std::string> RunTables() {
    // Both run tables together, so a change to just one of them also breaks the comparison.
    auto a = Rows("SELECT MemKey, AddDec, DT FROM MemMapRun ORDER BY MemKey");
    auto b = Rows("SELECT LookAdd, PartOff, DT FROM MemMapLookRun ORDER BY LookAdd");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// The text's length decides, not its value: 00100 would be 256 but is refused for its five digits.
// Blanks around the digits and small letters are accepted, and ffc0 reads as 65472 - 65536 = -64.
TEST(MemMapHex, AddressesAreSigned16BitAndLongerTextsAreRefused) {
  struct Case {
    const char* text;
    HexReading reading;
    int value;
  } cases[] = {{"0", HexReading::Address, 0},         {"7FFF", HexReading::Address, 32767},
               {"8000", HexReading::Address, -32768}, {"FFFF", HexReading::Address, -1},
               {"ffc0", HexReading::Address, -64},    {" 10A ", HexReading::Address, 266},
               {"", HexReading::NotHex, 0},           {"12G", HexReading::NotHex, 0},
               {"&H10", HexReading::NotHex, 0},       {"10000", HexReading::TooLong, 0},
               {"00100", HexReading::TooLong, 0}};
  for (const Case& c : cases) {
    vb::Integer v = 0;
    EXPECT_EQ(ReadHexAddress(c.text, v), c.reading) << c.text;
    // The value is compared only for a valid address; for the refused texts just the kind of
    // refusal counts.
    if (c.reading == HexReading::Address) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(AddressHex(-32768), "8000");
  EXPECT_EQ(AddressHex(-1), "FFFF");
  EXPECT_EQ(AddressHex(266), "10A");
  // Going from FFFF to 0 is an ordinary step from -1, while the step past 7FFF overflows.
  EXPECT_EQ(Add16(-1, 1), 0);
  EXPECT_THROW(Add16(32767, 1), vb::RuntimeError);
}

// A group's end address is exclusive. Gain takes 100 to 103, Mode 106 and 107, Flag 10A, which
// leaves holes of 2, 2 and 5 bytes. The last one is cut into a chunk of 4 at 267 and a single byte
// at 271.
TEST_F(MemMapRebuild, AGroupsHolesAreListedAndFilledInChunksOf4_2And1) {
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(static_cast<int>(model));
    Use(model);
    EmptyMap();
    Group("100", "110", "Block");
    Item("Gain", "100", 3, true);
    Item("Mode", "106", 1);
    Item("Flag", "10A", 5);
    // A group whose bytes are all mapped still lists its empty closing hole.
    Group("110", "114", "Full");
    Item("Next", "110", 3, true);
    Rs().MoveLast();  // the rebuild comes back to the item it started on
    // The answer to the closing message has to be queued before the rebuild runs.
    prompter_->AnswerEnter();
    ASSERT_TRUE(Rebuild());

    EXPECT_EQ(About("100"), "Block\r\n104 to 106, 108 to 10A, 10B to 110, ");
    // Next fills 110 to 113, so the closing hole starts and ends at 114 and adds no filler.
    EXPECT_EQ(About("110"), "Full\r\n114 to 114, ");
    EXPECT_EQ(Fillers(), "260|260|12 261|260|12 264|264|12 265|264|12 267|267|14 268|267|14 269|267|14 270|267|14 "
                         "271|271|11 ");
    // The text names the address reached after a chunk, not its start: the chunk at 10B is told as
    // 10F.
    EXPECT_EQ(ui_.TestsStarting("Adding entries at;"),
              (std::vector<std::string>{"Adding entries at;106", "Adding entries at;10A", "Adding entries at;10F",
                                        "Adding entries at;110"}));
    EXPECT_EQ(ui_.yields, 4) << "events run after each chunk";
    EXPECT_EQ(Rows("SELECT LookAdd, PartOff, DT, Mapped, Head FROM MemMapLookEdit WHERE LookAdd < 260"),
              (std::vector<std::string>{"256|256|3|True|True", "257|256|3|True|True", "258|256|3|True|True",
                                        "259|256|3|True|True"}));
    EXPECT_EQ(Rows("SELECT StDec, EnDec FROM MemGroupEdit ORDER BY StDec"),
              (std::vector<std::string>{"256|272", "272|276"}));
    EXPECT_EQ(Rows("SELECT MemKey, AddDec, DT FROM MemMapRun ORDER BY AddDec"),
              (std::vector<std::string>{"Gain|256|3", "Mode|262|1", "Flag|266|5", "Next|272|3"}));
    // The run table receives the mapped bytes and the fillers alike: 16 bytes of the first group
    // and 4 of the second make 20 rows.
    EXPECT_EQ(Rows("SELECT LookAdd, PartOff, DT FROM MemMapLookRun ORDER BY LookAdd"),
              Rows("SELECT LookAdd, PartOff, DT FROM MemMapLookEdit ORDER BY LookAdd"));
    EXPECT_EQ(Count("SELECT * FROM MemMapLookRun"), 20);
    EXPECT_EQ(LastBox().prompt,
              "Un maped Mem/Add Sections\r\nBlock\r\n104 to 106, 108 to 10A, 10B to 110, Full\r\n114 to 114, ");
    EXPECT_EQ(LastBox().style, ui::vbInformation);
    EXPECT_EQ(vb::CStr(Rs().Get("MemKey")), "Next");
    EXPECT_EQ(ui_.progress.back(), 0);
    EXPECT_EQ(ui_.hourglass, 1);
  }
}

// Long ends at 7F in both models, so only Odd makes the difference. Taldo places its 184 bytes
// from 80 to 137 hex, which leaves an empty closing hole at 100. Merin has no size for code 80,
// tells so with a beep, maps nothing for it and still finishes.
TEST_F(MemMapRebuild, TheModelsSizeTheLongTextCodesTheirOwnWay) {
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(static_cast<int>(model));
    Use(model);
    EmptyMap();
    Group("0", "100", "Texts");
    Item("Long", "0", 73, true);  // 128 bytes in both
    Item("Odd", "80", 80);        // Merin: no size; Taldo: 184 bytes, past the group
    prompter_->AnswerEnter();
    ASSERT_TRUE(Rebuild());
    if (model == DeviceModel::Merin) {
      EXPECT_EQ(About("0"), "Texts\r\n80 to 100, ");
      EXPECT_EQ(Count("SELECT * FROM MemMapLookEdit WHERE Mapped"), 128);
      EXPECT_EQ(ui_.status, std::vector<std::string>{"Unknown type: 80'"});
      EXPECT_EQ(ui_.beeps, 1);
    } else {
      EXPECT_EQ(About("0"), "Texts\r\n100 to 100, ");
      EXPECT_EQ(Count("SELECT * FROM MemMapLookEdit WHERE Mapped"), 128 + 184);
      EXPECT_TRUE(ui_.status.empty());
    }
  }
}

// With 50 items the last stands at 98 and its hole runs from 99 to 256, so there are exactly 50
// holes. One item more makes a 51st hole, and the whole rebuild is undone.
TEST_F(MemMapRebuild, FiftyHolesAreFilledAndTheFiftyFirstStopsTheHoleStep) {
  for (int items : {50, 51}) {
    SCOPED_TRACE(items);
    Use(DeviceModel::Taldo);
    // Taken before the map is emptied, because the rebuild has to leave these rows alone when it
    // fails.
    const auto before = RunTables();
    EmptyMap();
    // One-byte items on every even address: a hole after each, the closing one included.
    Group("0", "100", "Sparse");
    for (int i = 0; i < items; ++i) Item("B" + std::to_string(i), AddressHex(static_cast<vb::Integer>(2 * i)), 5, i == 0);
    EarlierByteMap();
    const auto derived = Derived();
    prompter_->AnswerEnter();
    const bool done = Rebuild();
    if (items == 50) {
      EXPECT_TRUE(done);
      EXPECT_EQ(LastBox().style, ui::vbInformation);
      // 50 item bytes and 206 filler bytes make up the group of 256. The earlier row at 4000 is
      // gone, as a successful rebuild replaces the old byte map.
      EXPECT_EQ(Count("SELECT * FROM MemMapLookEdit"), 256);
    } else {
      EXPECT_FALSE(done);
      EXPECT_EQ(LastBox().title, kHoleStepTitle);
      EXPECT_EQ(LastBox().style, ui::vbCritical);
      EXPECT_NE(LastBox().prompt.find("Subscript out of range"), std::string::npos) << LastBox().prompt;
      EXPECT_EQ(Count("SELECT * FROM MemMapLookEdit WHERE Not Mapped"), 0) << "no filler of the failing group";
      EXPECT_EQ(RunTables(), before);
      EXPECT_EQ(Derived(), derived) << "the byte map, the groups and the items as they were";
    }
  }
}

// 8000 is the lowest signed value, so Low sorts before High, whose bytes are -4 to -1. The group
// end 8010 becomes -32768 + 16 = -32752.
TEST_F(MemMapRebuild, TheUpperHalfOfTheAddressSpaceIsNegative) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  Group("8000", "8010", "Top");
  Item("Low", "8000", 3, true);
  Item("High", "FFFC", 3);  // outside every group: mapped, never filled around
  prompter_->AnswerEnter();
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(Scalar("SELECT AddDec FROM MemMapEdit WHERE MemKey = 'Low'"), "-32768");
  EXPECT_EQ(Rows("SELECT LookAdd FROM MemMapLookEdit WHERE Mapped ORDER BY LookAdd"),
            (std::vector<std::string>{"-32768", "-32767", "-32766", "-32765", "-4", "-3", "-2", "-1"}));
  EXPECT_EQ(About("8000"), "Top\r\n8004 to 8010, ");
  EXPECT_EQ(Scalar("SELECT StDec & ',' & EnDec FROM MemGroupEdit"), "-32768,-32752");
}

// Each case builds a map that the rebuild refuses at a different point. The first four are told in
// a plain box without a title, the last two in a critical box that names the step.
TEST_F(MemMapRebuild, WhatTheRebuildRefusesIsToldAndTheRunTablesStay) {
  struct Case {
    const char* what;
    // The map is built by a function, as the last case has to change a table's schema as well.
    std::function<void(MemMapRebuild&)> map;
    std::string prompt;  // the box's text, or its beginning when it ends in "..."
    const char* title;
    int style;
  } cases[] = {
      {"no hex address", [](MemMapRebuild& t) { t.Group("100", "110", "G"); t.Item("Bad", "12G", 3, true); },
       "12G is not a numeric HEX value. MemMapEdit", "", ui::vbOKOnly},
      {"five digits", [](MemMapRebuild& t) { t.Group("100", "110", "G"); t.Item("Far", "10100", 3, true); },
       "10100 is not a HEX address of at most 4 digits. MemMapEdit", "", ui::vbOKOnly},
      {"group bound", [](MemMapRebuild& t) { t.Group("X1", "110", "G"); t.Item("A", "100", 3, true); },
       "X1,110 are not a numeric HEX value.", "", ui::vbOKOnly},
      {"group start unmapped", [](MemMapRebuild& t) { t.Group("100", "110", "G"); t.Item("A", "104", 3, true); },
       "256 in sdMap is not a look address.", "", ui::vbOKOnly},
      {"overlap",
       [](MemMapRebuild& t) {
         // A covers 100 to 103 and B starts at 102, so the byte at 102 is the first that both
         // claim.
         t.Group("100", "110", "G");
         t.Item("A", "100", 3, true);
         t.Item("B", "102", 1);
       },
       "MemKey:B\r\nB at 102 overlaps A: the byte at 102 belongs to both.", kItemStepTitle, ui::vbCritical},
      {"run table refuses a row",
       [](MemMapRebuild& t) {
         // Item A needs bytes 256 to 259, so the rebuild has to write the refused byte 257. The
         // old rows are carried over into the replaced table, which keeps the snapshot taken
         // before comparable.
         t.Group("100", "110", "G");
         t.Item("A", "100", 3, true);
         // The last of the four statements fails after the others ran: a table that refuses byte 101.
         RawExec(t.db_->Name(),
                 "ALTER TABLE MemMapLookRun RENAME TO OldLookRun;"
                 "CREATE TABLE MemMapLookRun (LookAdd INTEGER PRIMARY KEY CHECK (LookAdd <> 257), PartOff INTEGER,"
                 " DT BYTE);"
                 "INSERT INTO MemMapLookRun SELECT * FROM OldLookRun;");
       },
       "...", kHoleStepTitle, ui::vbCritical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(DeviceModel::Taldo);
    // Read before the case's own changes, so the final comparison covers both them and the
    // rebuild.
    const auto before = RunTables();
    EmptyMap();
    c.map(*this);
    EarlierByteMap();
    const auto derived = Derived();
    prompter_->AnswerEnter();
    EXPECT_FALSE(Rebuild());
    EXPECT_EQ(Derived(), derived) << "a failed rebuild changes nothing";
    EXPECT_EQ(ws_->TransactionDepth(), 0);
    // A failure shows its own box only. The queued single answer would not serve a closing message
    // too.
    ASSERT_EQ(prompter_->Calls().size(), 1u) << "one box, no closing message";
    if (c.prompt != "...") {
      EXPECT_EQ(LastBox().prompt, c.prompt);
    } else {
      // The wording is the database's own, so only the word for the violated constraint is looked
      // for.
      EXPECT_NE(LastBox().prompt.find("CHECK"), std::string::npos) << LastBox().prompt;
      EXPECT_EQ(ui_.Test().rfind("INSERT INTO MemMapLookRun", 0), 0u) << "the failing statement stays in txtTest";
    }
    EXPECT_EQ(LastBox().title, c.title);
    EXPECT_EQ(LastBox().style, c.style);
    EXPECT_EQ(RunTables(), before) << "the end-user programs keep their map";
  }
}

// The rebuilt run tables are written in one transaction: a process killed
// between the statements leaves the old tables, readable.
TEST_F(MemMapRebuild, AKilledRebuildLeavesTheOldRunTables) {
  Use(DeviceModel::Taldo);
  const auto before = RunTables();
  // Makes sure there is a sizeable old map to lose; with empty tables the final comparison would
  // prove little.
  ASSERT_GT(before.size(), 1000u);
  EmptyMap();
  Group("100", "110", "G");
  Item("A", "100", 3, true);
  const std::string path = db_->Name();
  // Everything on the file is closed before the fork, because a SQLite connection must not be
  // carried into a child process. The recordset goes first, then the database, then the workspace.
  rs_.reset();
  db_.reset();
  ws_.reset();

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // Stops at the last statement, after the run tables were emptied and one refilled.
    struct StopAtLastStatement : RecordingMemMapUi {
      int fd = -1;
      void SetTest(const std::string& text) override {
        // The statement's text is shown before the statement runs, so stopping here leaves the
        // transaction open with the earlier statements done.
        if (text.rfind("INSERT INTO MemMapLookRun", 0) == 0) {
          const char ready = 'r';
          // One byte tells the parent that the point is reached. If it cannot be sent, the child
          // ends with its own exit code.
          if (write(fd, &ready, 1) != 1) _exit(3);
          // Waits for the kill; the loop goes back to waiting if another signal ends the pause.
          for (;;) pause();
        }
        RecordingMemMapUi::SetTest(text);
      }
    } stop;
    stop.fd = pipeFds[1];
    try {
      platform::db::Workspace ws;
      auto db = ws.OpenDatabase(path);
      auto rs = db->OpenRecordset(model_.memMapSource, platform::db::RecordsetType::Dynaset);
      platform::ui::ScriptedPrompter prompter;
      // The same object serves as both of the environment's last two members, so the override sees
      // the statement texts.
      MemMapEnv env{model_, *db, *rs, prompter, stop, stop};
      RebuildMemoryMap(env);
    } catch (...) {
    }
    // Leaves without running the test program's exit handlers or the parent's test code a second
    // time in the child.
    _exit(2);  // never reached the statement
  }
  // With the parent's write end closed, the read below returns 0 when the child dies early,
  // instead of blocking for good.
  close(pipeFds[1]);
  char got = 0;
  const ssize_t n = read(pipeFds[0], &got, 1);
  close(pipeFds[0]);
  // SIGKILL cannot be caught, so the child gets no chance to roll back or commit.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Checked only after the child is collected, so a failing test leaves no process behind.
  ASSERT_EQ(n, 1) << "the child ended before the run tables, status " << status;
  // Proves that the child died in its wait and did not end by itself.
  ASSERT_TRUE(WIFSIGNALED(status));

  // A new connection has to find the old rows. SQLite discards the unfinished transaction from its
  // journal when the file is next used.
  ws_ = std::make_unique<platform::db::Workspace>();
  db_ = ws_->OpenDatabase(path);
  EXPECT_EQ(RunTables(), before);
}

}  // namespace
}  // namespace editorstest
