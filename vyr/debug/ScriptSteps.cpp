/*
 * Drives a view's cursor over the link row by row, and picks the address range for the builds. A
 * step returns an empty text for success, else the failure. Steps also set ScriptLoopDone at the
 * end of the view or on failure, and Loop polls that flag. Nothing here clears it, so it must be
 * false before a run, or no step is made. Sending relies on the pointer reset having gone through
 * first.
 */
#include "vyr/debug/ScriptSteps.h"

#include <algorithm>
#include <cmath>

#include "platform/vb/Runtime.h"
#include "vyr/debug/ScriptView.h"
#include "vyr/store/FiniteSingles.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

namespace {

// Handing the text back lets a step return it as its failure; it must not be empty, since an empty
// text reads as success.
std::string Failed(ScriptEnv& env, const std::string& text) {
  env.status.SetScriptLoopDone(true);
  env.notifier.Beep();
  env.status.ShowStatus(text);
  return text;
}

// A position of -1 means there is no current row. Checking right after a move ends the loop
// without one more empty step.
void EndWhenPast(ScriptEnv& env, const platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) env.status.SetScriptLoopDone(true);
}

// Sends the row's request; on success the reply goes into CmdRec and the
// cursor moves on.
std::string Exchange(ScriptEnv& env, platform::db::Recordset& view, int16_t expected, const char* shownBefore,
                     const char* shownAfter) {
  std::string data = vb::CStr(view.Get("DatSend"));
  if (shownBefore) env.status.ShowStatus(shownBefore + data);
  // data goes in as the request and comes back as the reply, or as the text of the failure. A
  // failure returns before the row is edited or left, so the cursor still stands on the row that
  // failed.
  if (!env.link.SendReceiveData(data, expected)) return Failed(env, data);
  view.Edit();
  view.Set("CmdRec", vb::Value(data));
  if (shownAfter) env.status.ShowStatus(shownAfter + data);
  // Saved before the move, since moving on would drop an edit that is still open.
  view.Update();
  view.MoveNext();
  return {};
}

// Repeats step from the current row until ScriptLoopDone, counting the
// view's rows it goes through (comment rows too).
RunTally Loop(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch,
              const std::function<std::string()>& first, const std::function<std::string()>& step) {
  RunTally tally;
  // Positions count from 0: starting at 3 of 10 rows leaves 7 to do, and at position 5 two are
  // done. Past the end the position is -1, which tell counts as all done.
  const int32_t start = view.AbsolutePosition();
  tally.toDo = start < 0 ? 0 : view.RecordCount() - start;
  const auto tell = [&] {
    const int32_t at = view.AbsolutePosition();
    tally.done = at < 0 ? tally.toDo : std::clamp(at - start, 0, tally.toDo);
    ShowRunProgress(env, tally);
    if (watch) watch(tally);
  };
  tell();
  // first may fail, set ScriptLoopDone or move past a comment row, so the progress is told again
  // after it and the loop may make no step at all.
  std::string failure = first ? first() : std::string();
  if (first) tell();
  while (failure.empty() && !env.status.ScriptLoopDone()) {
    failure = step();
    tell();
  }
  EndRun(env, tally, failure);
  // This last call is the one that shows the watcher how the run ended.
  if (watch) watch(tally);
  return tally;
}

// A failure when a write from the view's row (to the end with toEnd) would
// put a single the module cannot use into it; the user is told in a box.
std::string RefusedWrites(ScriptEnv& env, const platform::db::Recordset& view, bool toEnd) {
  const auto refused = modVyrScript::FirstNonFiniteWrite(env, view, toEnd);
  if (!refused) return {};
  const std::string message = modVyrScript::NonFiniteWriteMessage(*refused);
  env.prompter.MsgBox(message, platform::ui::vbCritical, env.model.fileDescription);
  return Failed(env, message);
}

// The pointer reset, then one send when it went through.
std::string ResetAndSendStep(ScriptEnv& env, platform::db::Recordset& view) {
  // Checked before the pointer reset, so a refused row sends nothing to the module.
  std::string failure = RefusedWrites(env, view, false);
  if (!failure.empty()) return failure;
  failure = PointerResetStep(env, view);
  // The reset sets ScriptLoopDone without a failure when the view has no current row; there is
  // nothing to send then.
  if (failure.empty() && !env.status.ScriptLoopDone()) failure = SendStep(env, view);
  return failure;
}

bool ToGo(ScriptEnv& env, const std::string& script, platform::db::Recordset& rows, vb::Integer start,
          vb::Integer end) {
  return modVyrScript::UpdateToGo(env, script, rows, start, end, false);
}

vb::Integer Address(const platform::db::Recordset& view) { return vb::CInt(view.Get("Add")); }

}  // namespace

const RowRun kReadRun{"b", ViewReceived, {"Step (one read)", "Read To End", "Read All"},
                      " holds no read rows: Create Read makes them from the memory map.", ReadStep, ReadLoop};
// The single step resets the pointer before each send, while SendLoop resets it once and then
// sends row after row.
const RowRun kSendRun{"z", ViewToGo, {"Step", "Run To End", "Run All"},
                      " holds no write rows: Update To Go on the Data tab makes them from its data rows.",
                      ResetAndSendStep, SendLoop};

const RangeBuild kToGoBuild{"Update To Go", ViewToGo, UpdateToGoOptions, true, ToGo};
const RangeBuild kDataBuild{"Build Data", ViewData, BuildDataOptions, false, modVyrScript::MakeMemBlock};

// Returns true once both ends are known. The first press takes the current row as the start and
// asks for the choice; if that leaves the end open, the next press takes its own row as the end.
// An end of 0 counts as none. Only a cancelled choice clears pending_ here, so after a true return
// another press would again be taken as an end.
bool RangePick::Press(ScriptEnv& env, platform::db::Recordset& view, const RangeBuild& build) {
  const auto endAt = [&](vb::Integer add) { return build.belowProtected ? ClampEnd(env.model, add, false) : add; };
  if (pending_) {
    end_ = endAt(Address(view));
    return end_ != 0;
  }
  pending_ = true;
  start_ = Address(view);
  end_ = 0;
  int16_t choice = 0;
  if (!env.selectOption(choice, build.options(start_), env.model.fileDescription, "")) {
    pending_ = false;
    return false;
  }
  if (choice == 0) {
    view.MoveFirst();
    start_ = Address(view);
  }
  // With rows at 100, 110 and 120 and the cursor on 110, choice 0 gives 100 to 120 and choice 1
  // gives 110 to 120, before any clamping.
  if (choice == 0 || choice == 1) {
    view.MoveLast();
    end_ = endAt(Address(view));
  } else if (choice == 2 || !build.belowProtected) {
    env.status.ShowStatus("Scroll down grid to select end add");
    return false;
  } else {
    // The remaining choice also runs to the last row, but takes its address without ClampEnd.
    env.status.SetStopRequested(false);
    view.MoveLast();
    end_ = Address(view);
  }
  return end_ != 0;
}

std::string ReadStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return {};
  }
  std::string failure;
  // A comment row uses up a whole step: the cursor moves on and nothing is sent.
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  else failure = Exchange(env, view, 0, nullptr, "Receive Data:");
  EndWhenPast(env, view);
  return failure;
}

// Moves the cursor over one comment row at most and otherwise leaves it, so the SendStep that
// follows sends the very row whose address was set.
std::string PointerResetStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return {};
  }
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  // Past a trailing comment row there is no row to read the address of:
  // the 3021 goes to the caller, which shows it.
  std::string request = modVyrScript::MakeAddressCommand(vb::CInt(view.Get("Add")), "1RB");
  env.status.ShowStatus("Reset Address pointer:" + request);
  std::string failure;
  if (!env.link.SendReceiveData(request, 0)) failure = Failed(env, request);
  EndWhenPast(env, view);
  return failure;
}

std::string SendStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return {};
  }
  std::string failure;
  // Unlike a read, which passes 0, a send hands the row's own address to the link as the expected
  // value.
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  else failure = Exchange(env, view, vb::CInt(view.Get("Add")), "Send Data:", nullptr);
  EndWhenPast(env, view);
  return failure;
}

void ShowRunProgress(ScriptEnv& env, const RunTally& tally) {
  const double percent = tally.toDo <= 0 ? 0.0 : 100.0 * tally.done / tally.toDo;
  modVyrScript::ProgressFrom(env, percent);
}

std::string RunLine(const std::string& name, const RunTally& tally) {
  // A build's rows to do are known only at its end.
  const bool counted = tally.toDo != ScriptEnv::kRowsToDoUnknown;
  const std::string of = counted ? " of " + std::to_string(tally.toDo) : std::string();
  // done counts finished rows, so the row that failed is the next one: 4 done of 10 gives row 5.
  // The minimum keeps 10 of 10 from reading as row 11.
  const std::string at = std::to_string(counted ? std::min(tally.done + 1, tally.toDo) : tally.done + 1);
  switch (tally.end) {
    case RunTally::End::Running: return name + ": " + std::to_string(tally.done) + of + " rows";
    case RunTally::End::Done: return name + " done: " + std::to_string(tally.done) + of + " rows";
    case RunTally::End::Stopped: return name + " stopped at row " + at + of;
    case RunTally::End::Failed: return name + " failed at row " + at + of + ": " + tally.failure;
  }
  return name;
}

// A stop is told from a failure only when there is a failure text; a run that ends without one is
// Done even if a stop was requested.
void EndRun(ScriptEnv& env, RunTally& tally, const std::string& failure) {
  tally.failure = failure;
  if (failure.empty()) tally.end = RunTally::End::Done;
  else tally.end = env.status.StopRequested() ? RunTally::End::Stopped : RunTally::End::Failed;
}

RunTally ReadLoop(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch) {
  return Loop(env, view, watch, {}, [&] { return ReadStep(env, view); });
}

RunTally SendLoop(ScriptEnv& env, platform::db::Recordset& view, const RunWatch& watch) {
  const auto first = [&] {
    // Looks at all rows to the end before the first request goes out, so a value refused further
    // down cannot break off a run that has already written part of its rows.
    const std::string refused = RefusedWrites(env, view, true);
    return refused.empty() ? PointerResetStep(env, view) : refused;
  };
  return Loop(env, view, watch, first, [&] { return SendStep(env, view); });
}

}  // namespace vyr::debug
