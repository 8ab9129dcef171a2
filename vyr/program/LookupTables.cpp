#include "vyr/program/LookupTables.h"

#include <cmath>
#include <limits>

#include "platform/ui/Prompter.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;

std::string SlotText(vb::Integer slot) { return std::to_string(slot); }

std::string PointKey(vb::Integer slot, vb::Integer e) { return "Look" + SlotText(slot) + "E" + vb::Format(vb::Value(e), "000"); }

// A Single result of Single arithmetic: out of range is an overflow, as the
// old runtime raised it, never an infinity written into the module.
vb::Single ToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<vb::Single>::max()) vb::Raise(6);
  return static_cast<vb::Single>(value);
}

// The output point as the module takes it; an unknown unit index is
// reported and the point goes out unconverted.
vb::Single ConvertOut(ProgramEnv& env, vb::Integer unitIndex, vb::Single out) {
  switch (unitIndex) {
    case 0:
    case 1: return out;
    case 2: return ToSingle(static_cast<double>(out) * (9.0 / 5.0) + 32.0);
    case 3: return ToSingle(static_cast<double>(out) + 273.16);
    default:
      env.Report(ReportErrorShowTrace, "Program Table LookUpIndex " + std::to_string(unitIndex));
      return out;
  }
}

void Write(ProgramEnv& env, Recordset& image, const std::string& moduleId, const vb::Value& value,
           const std::string& key) {
  env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, value, key);
}

vb::Value Read(ProgramEnv& env, Recordset& image, const std::string& moduleId, const std::string& key) {
  return modVyrScript::ScriptReadValue(env.script, moduleId, image, key, false);
}

void ShowReadTableError(ProgramEnv& env, const std::string& text) {
  env.script.prompter.MsgBox(text, platform::ui::vbCritical, "Read Table");
}

// The system table the slot holds as a pulse input or the equation
// downloads one, its points as they are: its description cell names it,
// and its ends and points are the table's. Empty when it holds none.
std::string SystemTableHeld(ProgramEnv& env, vb::Integer slot, Recordset& image, const std::string& moduleId) {
  const std::string code = SystemTableOfSlot(env, slot, image, moduleId);
  if (code.empty()) return {};
  std::unique_ptr<Recordset> points;
  std::string text;
  bool isSystem = false;
  if (!modVyrScript::OpenLookTable(env.Store(), points, code, text, isSystem)) return {};
  const std::string n = SlotText(slot);
  auto held = [&](const std::string& key, const vb::Value& value) {
    const vb::Value cell = Read(env, image, moduleId, key);
    return cell.Type() != vb::VarType::Boolean && vb::CSng(cell) == vb::CSng(value);
  };
  points->MoveLast();
  if (!held("T" + n + "V2", points->Get("In"))) return {};
  points->MoveFirst();
  if (!held("T" + n + "V1", points->Get("In"))) return {};
  for (vb::Integer e = 0; e < modVyrScript::kLookPoints; ++e, points->MoveNext())
    if (!held(PointKey(slot, e), points->Get("Out"))) return {};
  return code;
}

}  // namespace

std::string TableAboutKey(vb::Integer slot) { return "T" + SlotText(slot) + "About"; }

void WriteTableAbout(ProgramEnv& env, vb::Integer slot, const std::string& description, Recordset& image,
                     const std::string& moduleId) {
  env.state.LastWriteResult =
      modVyrScript::ScriptWriteTxtValueTo(env.script, moduleId, image, description, TableAboutKey(slot));
}

bool InputTableSlotLeft(const ProgramState& state) { return state.TableSlotsUsed < kTableSlots; }

vb::Integer TakeInputTableSlot(ProgramState& state) { return ++state.TableSlotsUsed; }

bool ClaimEquationTableSlot(ProgramEnv& env, vb::Integer table, vb::Integer& slot) {
  if (table < env.state.TableSlotsUsed) {
    env.Report(ReportErrorShowTrace, "Table" + vb::Str(vb::Value(table)) + "is used by an input and the equation. " +
                      modVyr::GetMessage(env.model(), env.script.mainDb, "Look"));
    return false;
  }
  slot = static_cast<vb::Integer>(table + 1);
  return true;
}

void ProgramTable(ProgramEnv& env, vb::Integer unitIndex, vb::Single span, std::unique_ptr<Recordset>& table,
                  vb::Integer slot, Recordset& image, const std::string& moduleId) {
  const std::string n = SlotText(slot);
  env.script.status.ShowStatus("Program Table " + vb::Str(vb::Value(slot)));
  Recordset& rs = *table;
  rs.MoveFirst();
  const vb::Single v1 = vb::CSng(rs.Get("In"));
  rs.MoveLast();
  const vb::Single v2 = vb::CSng(rs.Get("In"));
  Write(env, image, moduleId, vb::Value(v1), "T" + n + "V1");
  Write(env, image, moduleId, vb::Value(v2), "T" + n + "V2");
  // Single arithmetic as the module's constants were always computed; equal
  // ends divide by zero and leave the rest of the slot unwritten.
  const vb::Single width = v2 - v1;
  const vb::Single k10 = ToSingle(vb::Divide(span, width));
  const vb::Single k11 = ToSingle(vb::Divide(ToSingle(-static_cast<double>(v1) * 100.0), width));
  Write(env, image, moduleId, vb::Value(k10), "Look" + n + "K10");
  Write(env, image, moduleId, vb::Value(k11), "Look" + n + "K11");
  rs.MoveFirst();
  for (vb::Integer e = 0; e < modVyrScript::kLookPoints; ++e) {
    env.script.status.SetProgress(vb::CInt(vb::Value(rs.PercentPosition())));
    // Past the last row this raises "No current record": a short table
    // stops here, into the caller's trap.
    const vb::Single out = ConvertOut(env, unitIndex, vb::CSng(rs.Get("Out")));
    Write(env, image, moduleId, vb::Value(out), PointKey(slot, e));
    rs.MoveNext();
  }
  rs.Close();
}

bool ReadTable(ProgramEnv& env, vb::Integer slot, std::string& code, Recordset& image, const std::string& moduleId) {
  env.script.status.ShowStatus("Read Table" + vb::Str(vb::Value(slot)));
  const std::string n = SlotText(slot);
  return vb::OneHandler(
      [&]() -> bool {
        if (std::string system = SystemTableHeld(env, slot, image, moduleId); !system.empty()) {
          code = system;
          return true;
        }
        std::unique_ptr<Recordset> header, points;
        std::string headerSql = "Select LookHeader.* from LookHeader";
        std::string pointSql = "SELECT Look.* From Look";
        // No error is pending when a table cannot be opened; its reason is
        // shown all the same, so the user learns why the read-back stopped.
        if (!modVyr::OpenQuery(env.script.mainDb, header, headerSql, false, false)) {
          ShowReadTableError(env, headerSql);
          return false;
        }
        if (!modVyr::OpenQuery(env.script.mainDb, points, pointSql, false, false)) {
          ShowReadTableError(env, pointSql);
          return false;
        }
        const std::string description =
            vb::Left(vb::CStr(Read(env, image, moduleId, TableAboutKey(slot))), 43) + moduleId;
        int32_t look = 0;
        if (!recordkeeping::AddHeader(env.model(), env.script.mainDb, env.script.prompter, "Look", look, description))
          return false;
        header->Requery();
        header->FindFirst("Look = " + SqlNumber(look));
        if (header->NoMatch()) {
          ShowReadTableError(env, "Look not found" + vb::Str(vb::Value(look)));
          return false;
        }
        header->Edit();
        header->Set("Cde", vb::Value("Tab" + std::to_string(look)));
        header->Set("InMin", Read(env, image, moduleId, "T" + n + "V1"));
        header->Set("InMax", Read(env, image, moduleId, "T" + n + "V2"));
        header->Update();
        code = vb::CStr(header->Get("Cde"));
        const vb::Single inMin = vb::CSng(header->Get("InMin"));
        const vb::Single inMax = vb::CSng(header->Get("InMax"));
        for (vb::Integer e = 0; e < modVyrScript::kLookPoints; ++e) {
          env.script.status.SetProgress(e);
          points->AddNew();
          points->Set("Look", vb::Value(look));
          points->Set("E", vb::Value(e));
          points->Set("In", vb::Value(PercentPoint(e, inMin, inMax)));
          // As the module holds it: a unit conversion is not undone.
          points->Set("Out", Read(env, image, moduleId, PointKey(slot, e)));
          points->Set("Mark", vb::Value(false));
          points->Update();
        }
        return true;
      },
      [&](const vb::RuntimeError& e) {
        ShowReadTableError(env, e.Description());
        return false;
      });
}

std::string SystemTableOfSlot(ProgramEnv& env, vb::Integer slot, Recordset& image, const std::string& moduleId) {
  // The cell reads back blank-padded to its length; a longer description
  // was cut to it.
  const std::string cell = vb::CStr(Read(env, image, moduleId, TableAboutKey(slot)));
  const std::string held = vb::RTrim(cell);
  if (held.empty()) return {};
  auto rs = env.script.mainDb.OpenRecordset("SELECT Cde, Description FROM LookHeader WHERE System <> 0 ORDER BY Look",
                                            platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext())
    if (vb::RTrim(vb::Left(modVyr::VarToStr(rs->Get("Description")), vb::Len(cell))) == held)
      return modVyr::VarToStr(rs->Get("Cde"));
  return {};
}

vb::Integer LastFormulaTableSlot(const std::string& formula) {
  const size_t at = formula.rfind('@');
  if (at == std::string::npos || at + 1 >= formula.size() || formula[at + 1] < '0' || formula[at + 1] > '9') return 0;
  return static_cast<vb::Integer>(formula[at + 1] - '0' + 1);
}

vb::Single PercentPoint(vb::Integer percent, vb::Single a, vb::Single b) {
  const double fraction = static_cast<double>(percent) / 100.0;
  return static_cast<vb::Single>(static_cast<double>(a) + (static_cast<double>(b) - a) * fraction);
}

}  // namespace vyr::program
