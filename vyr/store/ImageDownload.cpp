#include "vyr/store/ImageDownload.h"

#include <algorithm>
#include <memory>

#include "codec/Codec.h"
#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/store/FiniteSingles.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

// The serial-number read; true when the module answered it, data then
// holding the reply.
bool AskSerial(ScriptEnv& env, std::string& data) {
  const auto address = static_cast<vb::Integer>(env.model.ranges.serialNumberAddress);
  data = MakeAddressCommand(address, "1RB");
  return env.link.SendReceiveData(data, address);
}

// The module's serial number; -1 when it does not answer.
vb::Long ReadSerial(ScriptEnv& env) {
  try {
    std::string data;
    if (!AskSerial(env, data) || data.size() < 11) return -1;
    return codec::GetLong(vb::Right(data, 8));
  } catch (const vb::RuntimeError&) {
    return -1;
  }
}

}  // namespace

bool RunToGoBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset* /*image*/, vb::Integer start,
                  vb::Integer end) {
  const std::string statusText = "Down load " + HexText(start) + " to " + HexText(end) + " ";
  env.status.ShowStatus(statusText);
  std::string source = ScriptSelectSql(script, start, end, "z", false);
  std::unique_ptr<platform::db::Recordset> rows;
  if (!modVyr::OpenQuery(env.mainDb, rows, source, true, false)) {
    env.status.ShowStatus(statusText + source);
    if (env.model.engine.tracesDownload) env.report.ReportMessage(ReportErrorShowTrace, statusText + source);
    return false;
  }
  // Nothing goes out when any row would write a single the module cannot
  // use, whatever made the rows.
  if (const auto refused = FirstNonFiniteWrite(env, *rows)) {
    const std::string message = NonFiniteWriteMessage(*refused);
    env.status.ShowStatus(statusText + " Failed");
    env.report.ReportMessage(ReportErrorShowTrace, "RunToGoBlock " + message);
    env.prompter.MsgBox(message, platform::ui::vbCritical, "Down load");
    return false;
  }
  env.status.SetStopRequested(false);
  env.status.SetScriptLoopDone(false);
  // The replies stored in one transaction; those stored stay when the
  // download stops.
  platform::db::WriteBatch batch(env.mainDb.ParentWorkspace());
  bool result = true;
  std::string place = MakeAddressCommand(vb::CInt(rows->Get("Add")), "1RB");
  if (!env.link.SendReceiveData(place, 0)) {
    // Without the pointer in place every write would be refused or land
    // elsewhere: nothing is written.
    env.status.SetScriptLoopDone(true);
    env.status.ShowStatus(statusText + " Failed");
    if (env.model.engine.tracesDownload) env.report.ReportMessage(ReportErrorShowTrace, statusText + " Failed");
    result = false;
  }
  while (!env.status.ScriptLoopDone()) {
    ProgressFrom(env, rows->PercentPosition());
    if (rows->Get("Ty").ToString() != "a") {
      std::string data = rows->Get("DatSend").ToString();
      const vb::Integer expected = vb::CInt(rows->Get("Add"));
      if (env.link.SendReceiveData(data, expected)) {
        if (env.model.engine.keepsDownloadReplies) {
          rows->Edit();
          rows->Set("CmdRec", vb::Value(data));
          rows->Update();
        }
      } else {
        env.status.SetScriptLoopDone(true);
        env.status.ShowStatus(statusText + " Failed");
        if (env.model.engine.tracesDownload)
          env.report.ReportMessage(ReportErrorShowTrace, "RunToGoBlock SendRecieve failed");
        result = false;
        break;
      }
    }
    rows->MoveNext();
    if (rows->Eof()) env.status.SetScriptLoopDone(true);
  }
  // A Stop ends this download; it must not fail what the program does next.
  env.status.SetStopRequested(false);
  return result;
}

bool ResetModule(ScriptEnv& env, const std::function<void()>& whileWaiting) {
  std::string data = "1Wd";
  env.link.SendReceiveData(data, 0);
  env.status.WaitWithProgressFor("Reset in progress", env.model.waits.reset, whileWaiting);
  // The port stays open through the reset, so CanReadComPort alone cannot
  // tell a restarted module from a mute one: it must answer a read. Any
  // answer counts, an unset serial number too.
  std::string reply;
  if (env.link.CanReadComPort() && AskSerial(env, reply)) {
    env.report.ReportMessage(ReportError, "Reset complete !");
    return true;
  }
  env.report.ReportMessage(ReportError, "Reset failed !");
  return false;
}

bool UpdateChecksumAndReset(ScriptEnv& env) {
  env.status.ShowStatus("Update Checksum and Reset in progress");
  bool succeeded = false;
  const vb::Long serial = ReadSerial(env);
  if (serial > -1) {
    int16_t index = 0;
    const std::vector<std::string> options{"Reset VYR now ?", "Reset Later ?"};
    const std::string caption = "Update Checksum and Reset Serial No " + std::to_string(serial);
    const std::string message = modVyr::GetMessage(env.model, env.mainDb, "Reset");
    if (env.selectOption && env.selectOption(index, options, caption, message) && index == 0) {
      env.status.Bar().SetMousePointer(vbHourglass);
      std::string data = "1Wc";
      env.link.SendReceiveData(data, 0);
      for (int16_t counter = 0; counter <= 100;) {
        if (ReadSerial(env) > -1) {
          succeeded = true;
          break;
        }
        ++counter;
        env.status.SetProgress(std::min<int16_t>(counter, 100));
        ++counter;
      }
    }
  }
  env.status.Bar().SetMousePointer(vbDefault);
  env.report.ReportMessage(ReportError, succeeded ? "Update Checksum and Reset complete !"
                                                  : "Update Checksum and Reset failed !");
  env.status.SetProgress(0);
  return succeeded;
}

}  // namespace vyr::modVyrScript
