// Another program's lock on one file of a front database and its attached
// file, held by a process of its own: a failure names the file held and no
// other, says what waited for it and whether a read or a write, and a
// thread's waiter runs the wait, may cancel it, and keeps the connection
// that waits from statements run inside the wait.
#include <gtest/gtest.h>

#include <functional>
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

// A waiter that lets the wait go on a few times, then gives up; inside
// its waits it runs what the test asks.
class ScriptedWaiter : public LockWaiter {
 public:
  ScriptedWaiter() : before_(SetLockWaiter(this)) {}
  ~ScriptedWaiter() override { SetLockWaiter(before_); }
  bool Wait(const LockWaiting& what, int waitedMs, int longestMs) override {
    seen.push_back(what);
    EXPECT_LE(waitedMs, longestMs);
    if (inside) {
      auto run = std::move(inside);
      inside = nullptr;
      run();
    }
    return static_cast<int>(seen.size()) < goOnFor;
  }
  void Ended() override { ++ended; }

  std::vector<LockWaiting> seen;
  int ended = 0;
  int goOnFor = 5;
  std::function<void()> inside;

 private:
  LockWaiter* before_;
};

TEST_F(LockWaits, TheThreadsWaiterRunsTheWaitAndMayCancelIt) {
  // Only the waiter ends the wait.
  SetLockWait(600000);
  ScriptedWaiter waiter;
  HeldLock lock(front);
  ASSERT_TRUE(lock.Held()) << lock.Said();
  const std::string other = dir.File("Other.db");
  RawExec(other, "CREATE TABLE O (x); INSERT INTO O VALUES (7);");
  Workspace ws2;
  auto otherDb = ws2.OpenDatabase(other);
  auto heldToo = ws2.OpenDatabase(data);
  std::vector<std::string> insideFailures;
  int insideRead = -1;
  waiter.inside = [&] {
    // The connection that waits takes no statement meanwhile; another one
    // does, and one that would wait in turn fails at once.
    try {
      db->OpenRecordset("SELECT * FROM D", RecordsetType::Snapshot);
    } catch (const vb::RuntimeError& e) {
      insideFailures.push_back(e.Description());
    }
    insideRead = otherDb->OpenRecordset("SELECT x FROM O", RecordsetType::Snapshot)->Get("x").ToLong();
    HeldLock inner(data);
    try {
      heldToo->OpenRecordset("SELECT * FROM D", RecordsetType::Snapshot);
    } catch (const vb::RuntimeError& e) {
      insideFailures.push_back(e.Description());
    }
  };
  const vb::RuntimeError e = Failure(true, "T");
  ASSERT_EQ(waiter.seen.size(), 5u) << "a wait inside the wait went to the waiter";
  EXPECT_EQ(waiter.seen[0].file, front);
  EXPECT_EQ(waiter.seen[0].doing, "updating T");
  EXPECT_TRUE(waiter.seen[0].write);
  EXPECT_EQ(waiter.ended, 1);
  EXPECT_EQ(e.Number(), err::Locked);
  EXPECT_NE(e.Description().find("updating T waited"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("then its wait was cancelled"), std::string::npos) << e.Description();
  EXPECT_EQ(insideRead, 7);
  ASSERT_EQ(insideFailures.size(), 2u);
  EXPECT_EQ(insideFailures[0].rfind(err::Text(err::ReadLocked), 0), 0u) << insideFailures[0];
  EXPECT_NE(insideFailures[0].find("cannot run meanwhile"), std::string::npos) << insideFailures[0];
  EXPECT_NE(insideFailures[1].find("another program holds a lock on " + data), std::string::npos) << insideFailures[1];
  // Once the lock goes, the same write runs, and so does the read.
  lock.Release();
  waiter.seen.clear();
  EXPECT_EQ(Failure(true, "T").Number(), 0);
  EXPECT_EQ(Failure(false, "D").Number(), 0);
  EXPECT_TRUE(waiter.seen.empty());
}

}  // namespace
