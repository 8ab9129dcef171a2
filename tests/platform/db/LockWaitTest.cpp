// Another program's lock on one file of a front database and its attached
// file, held by a process of its own: a failure names the file held and no
// other, and says what waited for it and whether a read or a write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/LockWait.h"
#include "tests/platform/db/Fixture.h"
#include "tests/support/HeldLock.h"

namespace {

using namespace platform::db;
using dbtest::RawExec;
using vyr::test::HeldLock;

class LockWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    front = dir.File("VyrEdit.db");
    data = dir.File("VyrData.db");
    RawExec(data, "CREATE TABLE D (k TEXT, v TEXT); INSERT INTO D VALUES ('a', '1');");
    RawExec(front, "CREATE TABLE T (k TEXT, v TEXT); INSERT INTO T VALUES ('a', '1');"
                   "CREATE TABLE AttachedTable (Name TEXT, Connect TEXT);"
                   "INSERT INTO AttachedTable VALUES ('D', ';DATABASE=VyrData.db');");
    db = ws.OpenDatabase(front);
  }
  void TearDown() override { SetLockWait(5000); }
  // The failure of a read or a write of table (or "" when it ran).
  vb::RuntimeError Failure(bool write, const std::string& table) {
    try {
      if (write) db->Execute("UPDATE " + table + " SET v = '2'", dbFailOnError);
      else db->OpenRecordset("SELECT * FROM " + table, RecordsetType::Snapshot);
    } catch (const vb::RuntimeError& e) {
      return e;
    }
    return vb::RuntimeError(0, "");
  }
  dbtest::TempDir dir;
  std::string front, data;
  Workspace ws;
  std::unique_ptr<Database> db;
};

TEST_F(LockWaits, AFailureNamesTheFileHeldAndWhatWaitedForIt) {
  SetLockWait(50);
  const struct {
    const char* held;
    HeldLock::Kind kind;
    bool write;
    const char* table;
    int32_t number;  // 0: it runs
    const char* says;
  } cases[] = {
      {"VyrEdit.db", HeldLock::Kind::Exclusive, false, "T", err::ReadLocked, "reading T waited"},
      {"VyrEdit.db", HeldLock::Kind::Exclusive, true, "T", err::Locked, "updating T waited"},
      {"VyrData.db", HeldLock::Kind::Exclusive, false, "D", err::ReadLocked, "reading D waited"},
      {"VyrData.db", HeldLock::Kind::Exclusive, true, "D", err::Locked, "updating D waited"},
      // Another program writing: a read goes on, a write waits.
      {"VyrData.db", HeldLock::Kind::Reserved, false, "D", 0, ""},
      {"VyrData.db", HeldLock::Kind::Reserved, true, "D", err::Locked, "updating D waited"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.held) + (c.kind == HeldLock::Kind::Exclusive ? " exclusive, " : " reserved, ") +
                 (c.write ? "a write of " : "a read of ") + c.table);
    const std::string held = dir.File(c.held), other = held == front ? data : front;
    HeldLock lock(held, c.kind);
    ASSERT_TRUE(lock.Held()) << lock.Said();
    const vb::RuntimeError e = Failure(c.write, c.table);
    lock.Release();
    const std::string text = e.Description();
    EXPECT_EQ(e.Number(), c.number) << text;
    if (!c.number) continue;
    EXPECT_EQ(text.rfind(err::Text(c.number), 0), 0u) << text;
    EXPECT_NE(text.find("another program holds a lock on " + held), std::string::npos) << text;
    EXPECT_EQ(text.find(other), std::string::npos) << "names a file nobody held: " << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
}

}  // namespace
