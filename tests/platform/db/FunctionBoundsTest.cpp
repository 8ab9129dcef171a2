// The program's SQL functions under a statement's bounds: none makes a value
// past the length limit (nor the memory for one), each counts its work
// against the statement's steps, and a stop set by another thread ends one
// inside its call. Each case prints how far the process's peak memory rose
// and how long it ran on after the stop ("function figures:").
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/db/Database.h"
#include "tests/platform/db/Fixture.h"

namespace {

// How far the process's peak resident memory has risen since Mark.
class PeakGrowth {
 public:
  void Mark() { at_ = Peak(); }
  long long Bytes() const { return (Peak() - at_) * 1024; }

 private:
  static long long Peak() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB
  }
  long long at_ = 0;
};

}  // namespace

namespace {

using namespace platform::db;

constexpr int kMaxLength = 1'000'000;
// A text near the limit, of one letter, made in two halves: SQLite's printf
// grows a text past half the limit a few bytes at a time, which a build
// whose allocator copies on every realloc (the sanitizer's) takes minutes
// over, in a call no stop can end.
const std::string kWide = "(printf('%.495000c', 'a') & printf('%.495000c', 'a'))";

class FunctionBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = dir.File("Bounds.db");
    dbtest::RawExec(file, "CREATE TABLE T (x TEXT); INSERT INTO T VALUES ('a');");
    db = ws.OpenDatabase(file);
  }
  // The failure of `call` (old dialect) under the bounds, "" when it ran.
  std::string FailureOf(const std::string& call, int64_t steps, const std::atomic<bool>* stop = nullptr) {
    StepLimit limit(*db, steps, kMaxLength, 0, stop);
    try {
      db->OpenRecordset("SELECT " + call + " AS v", RecordsetType::Snapshot);
    } catch (const vb::RuntimeError& e) {
      return e.Description();
    }
    return "";
  }
  dbtest::TempDir dir;
  Workspace ws;
  std::unique_ptr<Database> db;
};

// Each function of the dialect, given the widest text it can be given: its
// work counts against the statement's steps, so a budget of a thousand
// steps, which the statement's own few steps never reach, ends each one.
TEST_F(FunctionBounds, EveryFunctionCountsItsWorkAgainstTheSteps) {
  const std::string w = kWide;
  const std::string calls[] = {
      w + " LIKE '*b'", w + " GLOB '*b'", "like('%b', " + w + ", '!')", "Left(" + w + ", 5)", "Right(" + w + ", 5)", "Mid(" + w + ", 2)", "Mid(" + w + ", 2, 3)",
      "Len(" + w + ")", "Val(" + w + ")", "UCase(" + w + ")", "LCase(" + w + ")", "Trim(" + w + ")",
      "LTrim(" + w + ")", "RTrim(" + w + ")", "InStr(" + w + ", 'b')", "InStr(2, " + w + ", 'b')",
      "Replace(" + w + ", 'b', 'c')", "Space(990000)", "String(990000, 'a')", "Asc(" + w + ")", "Str(" + w + ")",
      "Hex(Len(" + w + "))", "CStr(" + w + ")", "CInt(Len(" + w + "))", "CLng(Len(" + w + "))",
      "CByte(Len(" + w + ") Mod 200)", "CSng(Len(" + w + "))", "CDbl(Len(" + w + "))", "CBool(Len(" + w + "))",
      "CDate(Len(" + w + "))", "Int(Len(" + w + "))", "Fix(Len(" + w + "))", "Abs(Len(" + w + "))",
      "Sgn(Len(" + w + "))", "IsNull(" + w + ")", "Nz(" + w + ")", "Nz(NULL, " + w + ")", "IIf(1, " + w + ", 0)",
      "Format(" + w + ")", "Format(" + w + ", '@')", "Year(Len(" + w + "))", "Month(Len(" + w + "))",
      "Day(Len(" + w + "))"};
  for (const std::string& call : calls) {
    const std::string failure = FailureOf(call, 1000);
    EXPECT_NE(failure.find("ran past its limit of 1000 steps"), std::string::npos) << call << ": " << failure;
  }
  // The same calls on small texts run within the steps.
  EXPECT_EQ(FailureOf("Replace('abc', 'b', 'x') & Space(3) & String(2, 'z') & Left('abc', 1)", 1000), "");
  auto rs = db->OpenRecordset("SELECT Replace('abcb', 'b', 'xy') AS r, String(3, 'z') AS s, String(2, 65) AS c, "
                              "InStr('abcb', 'cb') AS i, 'ABC' LIKE '*b?' AS l",
                              RecordsetType::Snapshot);
  EXPECT_EQ(rs->Get("r").ToString(), "axycxy");
  EXPECT_EQ(rs->Get("s").ToString(), "zzz");
  EXPECT_EQ(rs->Get("c").ToString(), "AA");
  EXPECT_EQ(rs->Get("i").ToLong(), 3);
  EXPECT_EQ(rs->Get("l").ToLong(), 1);
}

// A function asked for a value past the length limit refuses it before it
// makes it: the peak memory stays near the limit.
TEST_F(FunctionBounds, NoFunctionMakesAValuePastTheLengthLimit) {
  const std::string calls[] = {"Space(2000000000)", "String(2000000000, 'a')", "Space(1000001)",
                               "Replace(" + kWide + ", 'a', 'aaaa')", "Replace(" + kWide + ", 'aa', 'aaa')"};
  for (const std::string& call : calls) {
    PeakGrowth peak;
    peak.Mark();
    const std::string failure = FailureOf(call, int64_t{1} << 50);
    EXPECT_NE(failure.find("too big"), std::string::npos) << call << ": " << failure;
    std::printf("function figures: %s: peak memory up %lld bytes\n", call.substr(0, 40).c_str(), peak.Bytes());
    EXPECT_LT(peak.Bytes(), 16LL * kMaxLength) << call;
  }
  // Without a statement's bounds the connection's own limit holds.
  try {
    db->OpenRecordset("SELECT Space(2000000000) AS v", RecordsetType::Snapshot);
    ADD_FAILURE() << "made a text of two billion blanks";
  } catch (const vb::RuntimeError& e) {
    EXPECT_NE(e.Description().find("too big"), std::string::npos) << e.Description();
  }
}

// Calls that would run for many seconds, each stopped from another thread
// while it runs: the stop ends it inside the call (the statement's own few
// steps never reach the progress handler).
TEST_F(FunctionBounds, AStopEndsAFunctionInsideItsCall) {
  // A text of one letter, a pattern or a text to find that almost matches
  // it everywhere.
  const std::string calls[] = {
      kWide + " LIKE printf('%.1990c', '?') & 'b'",
      kWide + " LIKE '*' & printf('%.1990c', 'a') & 'b*'",
      "InStr(" + kWide + ", printf('%.400000c', 'a') & 'b')",
      "InStr(3, " + kWide + ", printf('%.400000c', 'a') & 'b')",
      "Replace(" + kWide + ", printf('%.400000c', 'a') & 'b', 'c')",
      // SQLite's own GLOB and LIKE ... ESCAPE, which the program matches itself.
      kWide + " GLOB '*' & printf('%.1990c', 'a') & 'b'",
      "like('%' & printf('%.1990c', 'a') & 'b', " + kWide + ", '!')",
      // The same for every row of a recursive query inside a subquery.
      "(SELECT count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
      "SELECT n FROM r WHERE " + kWide + " GLOB '*' & printf('%.1990c', 'a') & 'b' & n))",
      "(SELECT count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
      "SELECT n FROM r WHERE like('%' & printf('%.1990c', 'a') & 'b' & n, " + kWide + ", '!')))",
  };
  for (const std::string& call : calls) {
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::time_point stopped;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      stopped = std::chrono::steady_clock::now();
      stop = true;
    });
    PeakGrowth peak;
    peak.Mark();
    const std::string failure = FailureOf(call, int64_t{1} << 50, &stop);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_NE(failure.find("the statement was stopped"), std::string::npos) << call << ": " << failure;
    std::printf("function figures: %s: peak memory up %lld bytes, %.1f ms after the stop\n",
                call.substr(0, 60).c_str(), peak.Bytes(),
                std::chrono::duration<double, std::milli>(ended - stopped).count());
  }
}

// A statement's text is bounded before SQLite parses it, and a long IN
// list within the bound is prepared in proportion to its length.
TEST_F(FunctionBounds, AStatementPastTheLengthLimitIsNotPrepared) {
  std::string list = "SELECT x FROM T WHERE x IN (";
  for (int i = 0; i < 200000; ++i) list += (i ? ", " : "") + std::to_string(i);
  list += ")";
  ASSERT_GT(list.size(), static_cast<size_t>(kMaxLength));
  {
    StepLimit limit(*db, 1000, kMaxLength);
    std::string why;
    EXPECT_FALSE(db->IsReadOnlySelect(list, &why));
    EXPECT_NE(why.find("statement too long"), std::string::npos) << why;
  }
  // Within the bound: its literals stay literals past the first few hundred,
  // so opening it binds no more than those.
  std::string within = "SELECT x FROM T WHERE x IN (";
  for (int i = 0; i < 120000; ++i) within += (i ? ", " : "") + std::to_string(i);
  within += ", 'a')";
  ASSERT_LT(within.size(), static_cast<size_t>(kMaxLength));
  const auto began = std::chrono::steady_clock::now();
  {
    StepLimit limit(*db, int64_t{1} << 40, kMaxLength);
    EXPECT_EQ(db->OpenRecordset(within, RecordsetType::Snapshot)->RecordCount(), 1);
  }
  std::printf("function figures: an IN list of 120000 numbers opened in %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
}

}  // namespace
