#pragma once
// Window: vyr/debug/forms/StoreScript.h
// The script window's steps over the current row of its view: a read of
// the Received view, the pointer reset and a send of the To Go view. Each
// stores the reply in its row and moves on, or on a failed exchange beeps,
// shows the failure and stays on the row. ScriptLoopDone ends the loops
// that repeat them; a loop tells its rows as it goes and how it ended.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Recordset.h"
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

}  // namespace vyr::debug
