// The search dialog's statements: conditions joined to the base query,
// the filters bound as typed, the user's wildcards kept, ORDER BY last; the check that
// only one read-only SELECT runs; the value a picked line gives.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <future>

#include <sqlite3.h>

#include "platform/db/LockWait.h"

#include "platform/vb/RuntimeError.h"
#include "tests/support/HeldLock.h"
#include "tests/support/WideValue.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/editors/SeekSql.h"
#include "vyr/editors/SeekWorker.h"

namespace editorstest {
namespace {

using namespace vyr::editors;

TEST(SeekStatement, ConditionsFollowTheBaseQueryAndOrderByComesLast) {
  const SeekTexts names{"Cde", "Description", "Look"};
  struct Case {
    std::string base;
    SeekTexts filters;
    std::string expected;
    std::vector<std::string> patterns;  // the marks' values, in order
  };
  const Case cases[] = {
      {"SELECT * FROM LookHeader", {"", "", ""}, "SELECT * FROM LookHeader ORDER BY Cde", {}},
      {"SELECT * FROM LookHeader", {"TC", "", "7"},
       "SELECT * FROM LookHeader  WHERE Cde LIKE ?  AND Look LIKE ? ORDER BY Cde", {"*TC*", "*7*"}},
      {"SELECT * FROM LookHeader where System", {"", "K", ""},
       "SELECT * FROM LookHeader where System  AND Description LIKE ? ORDER BY Cde", {"*K*"}},
      // Blanks alone add nothing; blanks around text stay.
      {"SELECT * FROM T", {"   ", " A1", ""}, "SELECT * FROM T  WHERE Description LIKE ? ORDER BY Cde", {"* A1*"}},
      // A quote goes into the value as it is; the user's wildcards pass as
      // typed.
      {"SELECT * FROM T", {"1'2", "T?K#", ""},
       "SELECT * FROM T  WHERE Cde LIKE ?  AND Description LIKE ? ORDER BY Cde", {"*1'2*", "*T?K#*"}},
  };
  for (const Case& c : cases) {
    const SeekQuery q = SeekStatement(c.base, names, c.filters, "ORDER BY Cde");
    EXPECT_EQ(q.sql, c.expected);
    std::vector<std::string> patterns;
    for (const vb::Value& v : q.parameters) patterns.push_back(v.ToString());
    EXPECT_EQ(patterns, c.patterns) << c.expected;
  }
  // The text an error box shows has the searched patterns where the marks are.
  const SeekQuery q = SeekStatement("SELECT * FROM T", names, {"1'2", "", "7"}, "ORDER BY Cde");
  EXPECT_EQ(q.shown, "SELECT * FROM T  WHERE Cde LIKE '*1''2*'  AND Look LIKE '*7*' ORDER BY Cde");
  EXPECT_EQ(q.sql, "SELECT * FROM T  WHERE Cde LIKE ?  AND Look LIKE ? ORDER BY Cde");
}

TEST(SeekStatement, FieldsInUseEndBeforeTheFirstEmptyName) {
  EXPECT_EQ(LastField({"A", "B", "C"}), 2);
  EXPECT_EQ(LastField({"A", "", "C"}), 0);
  EXPECT_EQ(LastField({"", "B", "C"}), -1);
  EXPECT_TRUE(AnyFilterTyped({"", " ", ""}));
  EXPECT_FALSE(AnyFilterTyped({"", "", ""}));
}

TEST(SeekPick, TaldoTrimsTheLineMerinTakesItAsItStands) {
  const vyr::Model taldo = vyr::ModelProfile(DeviceModel::Taldo, vyr::Edition::Debug);
  const vyr::Model merin = vyr::ModelProfile(DeviceModel::Merin, vyr::Edition::Debug);
  EXPECT_EQ(SeekLine({"  A1 ", "Input", "3"}), "  A1 \tInput\t3");
  EXPECT_EQ(SeekPick(taldo, "  A1 \tInput"), "A1 ");
  EXPECT_EQ(SeekPick(merin, "  A1 \tInput"), "  A1 ");
  EXPECT_EQ(SeekPick(merin, "Whole line"), "Whole line");
  EXPECT_EQ(SeekPick(merin, ""), "");
}

TEST(SeekPick, OkWithoutAPickAsksWithOneOrTwoLines) {
  EXPECT_EQ(SeekNothingPickedMessage(false), "Select a item from the list to complete the find a code operation.\r\n");
  EXPECT_EQ(SeekNothingPickedMessage(true).rfind("Type in the field boxes to initiate a search.  The search", 0), 0u);
}

class SeekOnDatabase : public EditorsTest {};

TEST_F(SeekOnDatabase, OnlyOneReadOnlySelectIsAllowed) {
  Use(DeviceModel::Taldo);
  struct Case {
    std::string sql;
    bool allowed;
  };
  const Case cases[] = {
      {"SELECT LookHeader.Cde, LookHeader.Description FROM LookHeader ORDER BY Cde", true},
      {"  select * from LookHeader where Cde like '*K*';", true},
      {"DELETE LookHeader.* FROM LookHeader", false},
      {"SELECT * FROM LookHeader; DELETE FROM LookHeader", false},
      {"UPDATE LookHeader SET Description = 'x'", false},
      {"PRAGMA writable_schema = 1", false},
      {"SELECT * FROM NoSuchTable", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(SeekStatementAllowed(*db_, c.sql, why), c.allowed) << c.sql;
    EXPECT_EQ(why.empty(), c.allowed) << c.sql << ": " << why;
  }
  EXPECT_EQ(Count("SELECT * FROM LookHeader"), 7) << "the refused statements ran nothing";
}

TEST_F(SeekOnDatabase, FilterTextsAreMatchedAsTypedAndRunNothingElse) {
  Use(DeviceModel::Taldo);
  AddTable("Q1", "Bob's 1'2 table");
  AddTable("Q2", "Plain table");
  AddTable("Q3", "100% sure");
  AddTable("Q4", "one; two");
  AddTable("Q5", "a*b");
  AddTable("Q6", "x'; DELETE FROM LookHeader; --");
  const int tables = Count("SELECT * FROM LookHeader");
  auto codes = [&](const std::string& filter) {
    // The test's own tables only.
    const SeekQuery q = SeekStatement(
        "SELECT LookHeader.Cde, LookHeader.Description FROM LookHeader WHERE LookHeader.Cde LIKE 'Q?'",
        {"Cde", "Description", ""}, {"", filter, ""}, "ORDER BY LookHeader.Cde");
    std::string why;
    EXPECT_TRUE(SeekStatementAllowed(*db_, q.sql, why)) << why;
    auto rs = db_->OpenRecordset(q.sql, q.parameters, platform::db::RecordsetType::Snapshot);
    std::vector<std::string> out;
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(vb::CStr(rs->Get("Cde")));
    return out;
  };
  using Codes = std::vector<std::string>;
  EXPECT_EQ(codes("1'2"), Codes{"Q1"});
  EXPECT_EQ(codes("'"), (Codes{"Q1", "Q6"}));
  EXPECT_EQ(codes("%"), Codes{"Q3"}) << "% is no wildcard of the old dialect";
  EXPECT_EQ(codes("; two"), Codes{"Q4"});
  // A typed * keeps its meaning: any run ("table" holds "ab").
  EXPECT_EQ(codes("a*b"), (Codes{"Q1", "Q2", "Q5"}));
  EXPECT_EQ(codes("'; DELETE FROM LookHeader; --"), Codes{"Q6"});
  EXPECT_TRUE(codes("' OR 'a'='a").empty());
  EXPECT_EQ(Count("SELECT * FROM LookHeader"), tables) << "no filter ran as a statement";
  // The old wildcards the user types keep their meaning: ? one character.
  const SeekQuery wild = SeekStatement("SELECT LookHeader.Cde FROM LookHeader", {"Cde", "", ""}, {"TC?F", "", ""},
                                       "ORDER BY LookHeader.Cde");
  EXPECT_EQ(db_->OpenRecordset(wild.sql, wild.parameters, platform::db::RecordsetType::Snapshot)->RecordCount(), 3)
      << "TCKF, TCJF, TCTF";
}

// A read-only statement can still be endless (a recursive query inside a
// sub-query) or build one value as large as the memory: the search stops it.
TEST_F(SeekOnDatabase, AnEndlessOrSwellingStatementIsStoppedWithItsReason) {
  Use(DeviceModel::Taldo);
  struct Case {
    std::string sql;
    const char* reason;
  };
  const Case cases[] = {
      {"SELECT * FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) AS x FROM c)",
       "ran past its limit of 20000000 steps"},
      // Endless rows, and rows that each hold a value near the largest.
      {"SELECT * FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)",
       "ran past its limit of 200000 rows held"},
      {"SELECT LookHeader.*, " + testsupport::WideValueSql(900000) +
           " AS Wide FROM LookHeader a, LookHeader b, LookHeader c, LookHeader",
       "ran past its limit of 64000000 bytes held"},
      {"SELECT Cde, (SELECT max(x) FROM (WITH RECURSIVE c(x) AS (SELECT 'ab' UNION ALL SELECT x || x FROM c) "
       "SELECT x FROM c)) AS Big FROM LookHeader",
       "too big"},
      // What SQLite keeps on the way: a sort of wide rows and a distinct set
      // of them, neither of which the result holds.
      {"SELECT * FROM (SELECT a.Cde, " + testsupport::WideValueSql(900000) +
           " AS w FROM LookHeader a, LookHeader b, LookHeader c, LookHeader d) ORDER BY w, Cde",
       "ran past its limit of 64000000 bytes of temporary storage"},
      {"SELECT * FROM (WITH RECURSIVE r(n, b) AS (SELECT 1, randomblob(900000) UNION SELECT n + 1, "
       "randomblob(900000) FROM r WHERE n < 100000) SELECT max(n) AS n, count(*) AS c FROM r)",
       "ran past its limit of 64000000 bytes of temporary storage"},
  };
  // Should the temporary storage go to files again, a file past 256 MB ends
  // the test (SIGXFSZ) instead of filling the disk.
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &files), 0);
  const rlimit capped{256ull << 20, files.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
  for (const Case& c : cases) {
    std::string why;
    ASSERT_TRUE(SeekStatementAllowed(*db_, c.sql, why)) << c.sql << ": " << why;
    try {
      OpenSeekRecordset(*db_, SeekQuery{c.sql, {}, {}});
      ADD_FAILURE() << "ran to its end: " << c.sql;
    } catch (const vb::RuntimeError& e) {
      EXPECT_NE(e.Description().find(c.reason), std::string::npos) << e.Description();
    }
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &files), 0);
  // The bounds go with the search: the database's own statements are not held to them.
  auto rs = db_->OpenRecordset(
      "SELECT length(x) AS n FROM (WITH RECURSIVE c(x) AS (SELECT 'ab' UNION ALL SELECT x || x FROM c "
      "WHERE length(x) < 2000000) SELECT x FROM c) ORDER BY n DESC",
      platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(rs->Get("n").ToLong(), 2097152);
  const SeekQuery plain = SeekStatement("SELECT LookHeader.Cde FROM LookHeader", {"Cde", "", ""}, {"", "", ""}, "");
  EXPECT_EQ(OpenSeekRecordset(*db_, plain)->RecordCount(), 7);
}

// The worker's searches on a connection of its own: the named fields of the
// rows, a name the rows lack, a failing statement, and a stop that ends an
// endless search, however far it has come.
TEST_F(SeekOnDatabase, TheWorkerReadsTheNamedFieldsAndStopsWhenAsked) {
  Use(DeviceModel::Taldo);
  vyr::editors::SeekWorker worker(db_->Name());
  auto search = [&](const std::string& sql, std::vector<std::string> fields, SeekBounds bounds = {},
                    bool stop = false) {
    std::promise<SeekFound> found;
    worker.Start(SeekQuery{sql, {}, sql}, std::move(fields), bounds, [&](SeekFound f) { found.set_value(std::move(f)); });
    if (stop) worker.Stop();
    return found.get_future().get();
  };
  SeekFound found = search("SELECT LookHeader.Cde, LookHeader.Look FROM LookHeader ORDER BY Cde", {"Look", "Cde"});
  EXPECT_EQ(found.failure, "");
  EXPECT_FALSE(found.stopped);
  ASSERT_EQ(found.rows.size(), 7u);
  ASSERT_EQ(found.rows[0].size(), 2u);
  EXPECT_EQ(vb::CStr(found.rows[0][1]), Scalar("SELECT Cde FROM LookHeader ORDER BY Cde"));
  EXPECT_EQ(vb::CStr(found.rows[0][0]), Scalar("SELECT Look FROM LookHeader ORDER BY Cde"));
  found = search("SELECT LookHeader.Cde FROM LookHeader", {"Cde", "Nowhere"});
  EXPECT_NE(found.failure.find("Item not found in this collection: Nowhere"), std::string::npos) << found.failure;
  EXPECT_TRUE(found.rows.empty());
  found = search("SELECT * FROM NoSuchTable", {"Cde"});
  EXPECT_NE(found.failure.find("NoSuchTable"), std::string::npos) << found.failure;
  EXPECT_FALSE(found.stopped);
  // Bounds no test waits out: only the stop ends it.
  SeekBounds endless;
  endless.steps = int64_t{1} << 50;
  found = search("SELECT * FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) AS x FROM c)",
                 {"x"}, endless, true);
  EXPECT_TRUE(found.stopped);
  EXPECT_NE(found.failure.find("the statement was stopped"), std::string::npos) << found.failure;
  // The worker searches on after a stop.
  EXPECT_EQ(search("SELECT LookHeader.Cde FROM LookHeader", {"Cde"}).rows.size(), 7u);
}

// A search while another program (a process of its own) holds the lock of
// the front file or of the attached file, past the wait: one that reads the
// file held fails as a read, naming that file and no other and never saying
// it is damaged; one that reads only the other file runs.
TEST_F(SeekOnDatabase, ALockAnotherProgramHoldsIsToldAsSuch) {
  Use(DeviceModel::Taldo);
  platform::db::SetLockWait(50);
  {
    vyr::editors::SeekWorker worker(db_->Name());
    auto search = [&](const std::string& table) {
      std::promise<SeekFound> found;
      const std::string sql = "SELECT " + table + ".* FROM " + table;
      worker.Start(SeekQuery{sql, {}, sql}, {}, {}, [&](SeekFound f) { found.set_value(std::move(f)); });
      return found.get_future().get();
    };
    // The worker's connection is open: what fails is the read.
    ASSERT_EQ(search("LookHeader").failure, "");
    const std::string front = db_->Name(), data = (fs::path(front).parent_path() / "VyrData.db").string();
    const struct {
      const std::string& held;
      const char* table;  // MemMapEdit is the front file's, LookHeader the attached one's
      bool fails;
    } cases[] = {{front, "MemMapEdit", true}, {front, "LookHeader", false}, {data, "LookHeader", true},
                 {data, "MemMapEdit", false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.held + ", " + c.table);
      vyr::test::HeldLock lock(c.held);
      ASSERT_TRUE(lock.Held()) << lock.Said();
      const SeekFound found = search(c.table);
      lock.Release();
      EXPECT_FALSE(found.stopped);
      if (!c.fails) {
        EXPECT_EQ(found.failure, "");
        continue;
      }
      EXPECT_EQ(found.failure.rfind("Could not read; currently locked.", 0), 0u) << found.failure;
      EXPECT_NE(found.failure.find("another program holds a lock on " + c.held), std::string::npos) << found.failure;
      EXPECT_EQ(found.failure.find(c.held == front ? data : front), std::string::npos) << found.failure;
      EXPECT_EQ(found.failure.find("Unrecognized"), std::string::npos) << found.failure;
    }
  }
  platform::db::SetLockWait(5000);
}

}  // namespace
}  // namespace editorstest
