#include "vyr/debug/ScriptSteps.h"

#include <cmath>

#include "platform/vb/Runtime.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

namespace {

void Progress(ScriptEnv& env, const platform::db::Recordset& view) {
  modVyrScript::ProgressFrom(env, std::nearbyint(view.PercentPosition()));
}

void Failed(ScriptEnv& env, const std::string& text) {
  env.status.SetScriptLoopDone(true);
  env.notifier.Beep();
  env.status.ShowStatus(text);
}

void EndWhenPast(ScriptEnv& env, const platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) env.status.SetScriptLoopDone(true);
}

// Sends the row's request; on success the reply goes into CmdRec and the
// cursor moves on.
void Exchange(ScriptEnv& env, platform::db::Recordset& view, int16_t expected, const char* shownBefore,
              const char* shownAfter) {
  std::string data = vb::CStr(view.Get("DatSend"));
  if (shownBefore) env.status.ShowStatus(shownBefore + data);
  if (!env.link.SendReceiveData(data, expected)) {
    Failed(env, data);
    return;
  }
  view.Edit();
  view.Set("CmdRec", vb::Value(data));
  if (shownAfter) env.status.ShowStatus(shownAfter + data);
  view.Update();
  view.MoveNext();
}

}  // namespace

void ReadStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return;
  }
  Progress(env, view);
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  else Exchange(env, view, 0, nullptr, "Receive Data:");
  EndWhenPast(env, view);
}

void PointerResetStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return;
  }
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  // Past a trailing comment row there is no row to read the address of:
  // the 3021 goes to the caller, which shows it.
  std::string request = modVyrScript::MakeAddressCommand(vb::CInt(view.Get("Add")), "1RB");
  env.status.ShowStatus("Reset Address pointer:" + request);
  if (!env.link.SendReceiveData(request, 0)) Failed(env, request);
  EndWhenPast(env, view);
}

void SendStep(ScriptEnv& env, platform::db::Recordset& view) {
  if (view.AbsolutePosition() == -1) {
    env.status.SetScriptLoopDone(true);
    return;
  }
  Progress(env, view);
  if (vb::CStr(view.Get("Ty")) == "a") view.MoveNext();
  else Exchange(env, view, vb::CInt(view.Get("Add")), "Send Data:", nullptr);
  EndWhenPast(env, view);
}

void ReadLoop(ScriptEnv& env, platform::db::Recordset& view) {
  do ReadStep(env, view);
  while (!env.status.ScriptLoopDone());
}

void SendLoop(ScriptEnv& env, platform::db::Recordset& view) {
  PointerResetStep(env, view);
  while (!env.status.ScriptLoopDone()) SendStep(env, view);
}

}  // namespace vyr::debug
