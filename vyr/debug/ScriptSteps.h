#pragma once
// Window: vyr/debug/forms/StoreScript.h
// The script window's steps over the current row of its view: a read of
// the Received view, the pointer reset and a send of the To Go view. Each
// stores the reply in its row and moves on, or on a failed exchange beeps,
// shows the failure and stays on the row. ScriptLoopDone ends the loops
// that repeat them; a loop tells its rows as it goes and how it ended.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::debug {

// One read row ("b") sent, its reply stored; a comment row is passed over.
// The failure text ("" when none).
std::string ReadStep(ScriptEnv& env, platform::db::Recordset& view);
// "1RB" with the address of the current row (past one comment row), which
// sets the module's pointer; nothing is stored.
std::string PointerResetStep(ScriptEnv& env, platform::db::Recordset& view);
// One "z1"/"z2" row sent with its address as the expected pointer.
std::string SendStep(ScriptEnv& env, platform::db::Recordset& view);

// Where a run of the script window stands: the rows it has done of those
// it has to do, and how it ended.
struct RunTally {
  enum class End { Running, Done, Stopped, Failed };
  int32_t done = 0;
  int32_t toDo = 0;
  End end = End::Running;
  std::string failure;  // what the failed step said
};
// Called after every row of a run, and at its end.
using RunWatch = std::function<void(const RunTally&)>;

// The progress bar at done of toDo, kept in 0..100.
void ShowRunProgress(ScriptEnv& env, const RunTally& tally);
// How the run named name stands, for the window and the status line:
// "Read All: 3 of 12 rows", "Read All done: 12 of 12 rows", "Read All
// stopped at row 4 of 12", "Read All failed at row 4 of 12: Time Out";
// without rows to do (ScriptEnv::kRowsToDoUnknown) "Create Read: 3 rows".
std::string RunLine(const std::string& name, const RunTally& tally);
// The end of a run from its failure text: done without one, stopped when
// the failure came from a Stop, failed otherwise.
void EndRun(ScriptEnv& env, RunTally& tally, const std::string& failure);

// Read steps from the current row until ScriptLoopDone.
RunTally ReadLoop(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch = {});
// The pointer reset, then send steps until ScriptLoopDone.
RunTally SendLoop(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch = {});

// The runs of one kind of rows the module is sent, as the Received and To
// Go bars give them: one step, from the current row to the end, all rows.
struct RowRun {
  const char* kind;                  // the rows' kind prefix
  int view;                          // the view the run shows its rows in
  std::array<const char*, 3> names;  // step, to the end, all
  const char* noRows;                // after "Script<n>" when it has none
  std::string (*step)(ScriptEnv& env, platform::db::Recordset& view);
  RunTally (*loop)(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch);
};
extern const RowRun kReadRun;  // the read rows ("b")
extern const RowRun kSendRun;  // the write rows ("z"), the pointer reset first

// A build over a range of the view's rows (Update To Go, Build Data), as
// its chooser offers it.
struct RangeBuild {
  const char* name;
  int view;  // the view that shows what it built
  std::vector<std::string> (*options)(vb::Integer start);
  // The ends stop below the protected area (ClampEnd), but for the option
  // after "select end", which goes to the last row with the area.
  bool belowProtected;
  bool (*build)(ScriptEnv& env, const std::string& script, platform::db::Recordset& rows, vb::Integer start,
                vb::Integer end);
};
extern const RangeBuild kToGoBuild;  // the "z" rows from the "d" rows
extern const RangeBuild kDataBuild;  // the "d" rows from the "b" rows

// The range of a build, picked in one press or two: the first starts at
// the view's current row and asks how far; "select end" leaves the end to
// the row current at the second press.
class RangePick {
 public:
  // One press over view; True when the range is whole (an end not 0).
  bool Press(ScriptEnv& env, platform::db::Recordset& view, const RangeBuild& build);
  // No end is waited for any more (a Stop, a view change).
  void Cancel() {
    pending_ = false;
    end_ = 0;
  }
  void Done() { pending_ = false; }
  // The first press waits for the second.
  bool Pending() const { return pending_; }
  vb::Integer Start() const { return start_; }
  vb::Integer End() const { return end_; }

 private:
  bool pending_ = false;
  vb::Integer start_ = 0;
  vb::Integer end_ = 0;
};

}  // namespace vyr::debug
