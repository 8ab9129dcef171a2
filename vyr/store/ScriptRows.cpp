#include "vyr/store/ScriptRows.h"

#include <algorithm>
#include <cmath>

#include "codec/Codec.h"
#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::modVyrScript {

namespace {

// A kind prefix from the code ("a", "b", "d", "z", "z1", ""), its quotes
// doubled all the same.
std::string QuotedInLike(const std::string& prefix) { return vb::Replace(prefix, "'", "''"); }

std::string Criterion(vb::Integer address, const std::string& kind) {
  return "Add = " + NumberText(address) + " AND  Ty = " + SqlText(kind);
}

void AppendRow(platform::db::Recordset& image, const std::string& script, vb::Integer address,
               const std::string& kind, const std::string& datSend, const vb::Value& cmdRec) {
  image.AddNew();
  image.Set("Ty", vb::Value(kind));
  image.Set("Script", vb::Value(vb::CLng(vb::Value(vb::Val(script)))));
  image.Set("DatSend", vb::Value(datSend));
  if (!cmdRec.IsEmpty()) image.Set("CmdRec", cmdRec);
  image.Set("Add", vb::Value(address));
  image.Update();
}

}  // namespace

std::string NumberText(vb::Long value) { return vb::Str(vb::Value(value)); }

std::string ScriptNumberText(const std::string& script) {
  return vb::Str(vb::Value(vb::Val(SqlNumber(script))));
}

std::string HexText(vb::Integer value) { return vb::Hex(vb::Value(value)); }

bool AddAddress(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                const std::string& value, bool replace) {
  return vb::OneHandler(
      [&] {
        if (replace) {
          image.FindFirst(Criterion(address, "d"));
          if (!image.NoMatch()) {
            image.Edit();
            image.Set("DatSend", vb::Value(value));
            image.Update();
            return true;
          }
        }
        AppendRow(image, script, address, "d", value, vb::Value());
        return true;
      },
      [&](const vb::RuntimeError& e) {
        env.report.ReportMessage(ReportErrorShowTrace, "AddAddress ?? " + e.Description());
        return false;
      });
}

bool AddAddressToGo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& data, const std::string& prefix) {
  return vb::OneHandler(
      [&] {
        env.LastToGoData = data;
        AppendRow(image, script, address, "z2", prefix + data, vb::Value());
        return true;
      },
      [&](const vb::RuntimeError& e) {
        env.report.ReportMessage(ReportErrorShowTrace, "AddAddress ToGo " + e.Description());
        return false;
      });
}

bool AddReadCommand(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& prefix, const std::string& kind, bool mustRead, bool replace) {
  return vb::OneHandler(
      [&] {
        const std::string request = MakeAddressCommand(address, prefix);
        std::string reply = request;
        const int16_t noPointer = 0;
        if (mustRead || !env.model.engine.dummyData) {
          if (!env.link.SendReceiveData(reply, noPointer)) {
            // Without made-up data an optional read that fails is told at once.
            if (mustRead)
              env.status.ShowStatus("Failed to read the VYR.");
            else
              env.prompter.MsgBox("Failed to read the VYR", platform::ui::vbOKOnly);
            return false;
          }
        } else {
          if (env.status.OnLine() && !env.link.SendReceiveData(reply, noPointer)) {
            // A user's Stop is no silent module: the read ends, and nothing
            // made up takes the module's place.
            if (env.status.StopRequested()) {
              env.status.ShowStatus(reply);
              return false;
            }
            env.prompter.MsgBox("Failed to read the VYR, will use dummy data", platform::ui::vbOKOnly);
            env.status.ToggleOffLine();
          }
          if (!env.status.OnLine()) reply = prefix + MakeDummyData(env.status);
        }
        if (replace) {
          image.FindFirst(Criterion(address, kind));
          if (!image.NoMatch()) {
            image.Edit();
            image.Set("CmdRec", vb::Value(reply));
            image.Update();
            return true;
          }
        }
        AppendRow(image, script, address, kind, request, vb::Value(reply));
        return true;
      },
      [&](const vb::RuntimeError& e) {
        env.report.ReportMessage(ReportErrorShowTrace, "Add Read Command ?? " + e.Description());
        return false;
      });
}

bool AddMemMapLabel(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& heading) {
  return vb::OneHandler(
      [&] {
        image.FindFirst(Criterion(address, "a"));
        if (!image.NoMatch()) return true;
        AppendRow(image, script, address, "a", heading, vb::Value());
        return true;
      },
      [&](const vb::RuntimeError& e) {
        env.report.ReportMessage(ReportErrorShowTrace, "Add Mem Map Label ?? " + e.Description());
        return false;
      });
}

std::string MakeAddressCommand(vb::Integer address, const std::string& prefix) {
  return prefix + codec::IntString(address);
}

std::string MakeDummyData(Status& status) {
  std::string out;
  for (int i = 0; i < 8; ++i) {
    int16_t code = status.DummyCounter();
    code = (code < 48 || code > 94) ? 48 : static_cast<int16_t>(code + 1);
    status.SetDummyCounter(code);
    out += static_cast<char>(code);
  }
  return out;
}

bool DeleteScriptAdd(ScriptEnv& env, const std::string& script, vb::Integer start, vb::Integer end,
                     const std::string& kindPrefix) {
  try {
    const std::string sql = "DELETE Script.* From Script\r\nWhere (((Script.Ty) LIKE '" + QuotedInLike(kindPrefix) +
                            "*') And (Script.Add >= " + NumberText(start) + ") And (Script.Add) <=" +
                            NumberText(vb::AddInt(end, 40)) + ") And (Script.Script =" + ScriptNumberText(script) +
                            ");";
    env.mainDb.Execute(sql, platform::db::dbFailOnError);
    return true;
  } catch (...) {
    env.status.ShowStatus("DeleteScriptAdd ?? " + vb::CurrentError().Description());
    return false;
  }
}

std::string ScriptSelectSql(const std::string& script, vb::Integer start, vb::Integer end,
                            const std::string& kindPrefix, bool withHeadings) {
  std::string sql = "SELECT Script.* From Script\r\nWHERE((Script.Script =" + ScriptNumberText(script) + ") ";
  if (start > 0) sql += "AND(Script.Add >= " + NumberText(start) + ") AND(Script.Add <=" + NumberText(end) + ") ";
  if (!kindPrefix.empty()) {
    if (withHeadings) sql += "AND (Script.Ty LIKE '" + QuotedInLike(kindPrefix) + "*' OR Script.Ty = 'a')";
    else sql += "And (Script.Ty LIKE '" + QuotedInLike(kindPrefix) + "*')";
  }
  return sql + ") ORDER BY Script.Add,Script.Ty;";
}

void ProgressFrom(ScriptEnv& env, double percent) {
  const double p = std::nearbyint(percent);
  env.status.SetProgress(static_cast<int16_t>(std::clamp(p, 0.0, 100.0)));
}

void TellRows(ScriptEnv& env, size_t done, size_t toDo) {
  if (env.rowsDone) env.rowsDone(static_cast<int32_t>(done), static_cast<int32_t>(toDo));
}

void TellRowsMade(ScriptEnv& env, size_t made) {
  if (env.rowsDone) env.rowsDone(static_cast<int32_t>(made), ScriptEnv::kRowsToDoUnknown);
}

}  // namespace vyr::modVyrScript
