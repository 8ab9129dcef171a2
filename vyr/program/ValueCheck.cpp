#include "vyr/program/ValueCheck.h"

#include <cmath>
#include <memory>

#include "platform/vb/Runtime.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;

// A cell the module holds as a single.
bool SingleCell(vb::Byte dt) { return dt == 4 || dt == 14; }

// Whether the number a setting's text gives (as the blocks read it) fits a
// single; a text that is no number is the blocks' own matter.
bool TextFitsSingle(const std::string& text) {
  try {
    return std::isfinite(vb::ValSingle(text));
  } catch (...) {
    return false;
  }
}

bool ValueFitsSingle(const vb::Value& value) {
  if (value.IsNull()) return true;
  try {
    return std::isfinite(vb::CSng(value));
  } catch (...) {
    return false;
  }
}

std::string Text(const vb::Value& value) { return value.IsNull() ? std::string() : vb::CStr(value); }

bool IsDirectSingle(ProgramEnv& env, const std::string& key) {
  Recordset& map = env.script.memMapRs;
  map.FindFirst("MemKey = " + SqlText(key));
  return !map.NoMatch() && SingleCell(vb::CByte(map.Get("DT")));
}

std::optional<RefusedValue> FirstSetting(ProgramEnv& env, const std::string& moduleId) {
  std::unique_ptr<Recordset> rows;
  std::string source =
      "SELECT Module.Key, Module.txtValue, ModuleKeys.ValType, ModuleKeys.Direct FROM Module "
      "INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key WHERE Module.Module=" +
      SqlNumber(moduleId) + " ORDER BY Module.Key";
  if (!modVyr::OpenQuery(env.script.mainDb, rows, source, false, false)) return std::nullopt;
  for (; !rows->Eof(); rows->MoveNext()) {
    const std::string key = Text(rows->Get("Key"));
    const std::string type = Text(rows->Get("ValType"));
    const vb::Value direct = rows->Get("Direct");
    const bool single = type == "S" || (!direct.IsNull() && vb::CBool(direct) && IsDirectSingle(env, key));
    const std::string text = Text(rows->Get("txtValue"));
    if (single && !TextFitsSingle(text)) return RefusedValue{key, text};
  }
  return std::nullopt;
}

// The ends and points of every table whose code a setting of the module
// holds: the blocks program those.
std::optional<RefusedValue> FirstTablePoint(ProgramEnv& env, const std::string& moduleId) {
  const std::string named = "(SELECT txtValue FROM Module WHERE Module=" + SqlNumber(moduleId) + ")";
  std::unique_ptr<Recordset> headers;
  std::string source = "SELECT * FROM LookHeader WHERE Cde IN " + named + " ORDER BY Look";
  if (!modVyr::OpenQuery(env.script.mainDb, headers, source, false, false)) return std::nullopt;
  for (; !headers->Eof(); headers->MoveNext()) {
    const std::string code = Text(headers->Get("Cde"));
    for (const char* end : {"InMin", "InMax"})
      if (!ValueFitsSingle(headers->Get(end))) return RefusedValue{code + " " + end, Text(headers->Get(end))};
    std::unique_ptr<Recordset> points;
    std::string pointSql = "SELECT * FROM Look WHERE Look=" + SqlNumber(vb::CLng(headers->Get("Look"))) + " ORDER BY E";
    if (!modVyr::OpenQuery(env.script.mainDb, points, pointSql, false, false)) continue;
    for (; !points->Eof(); points->MoveNext())
      for (const char* column : {"In", "Out"})
        if (!ValueFitsSingle(points->Get(column)))
          return RefusedValue{code + " point " + Text(points->Get("E")) + " " + column, Text(points->Get(column))};
  }
  return std::nullopt;
}

}  // namespace

std::optional<RefusedValue> FirstValueNoSingleHolds(ProgramEnv& env, const std::string& moduleId) {
  if (auto refused = FirstSetting(env, moduleId)) return refused;
  return FirstTablePoint(env, moduleId);
}

std::optional<LongProgram> ProgramNoCellHolds(ProgramEnv& env, const std::string& moduleId) {
  constexpr char kKey[] = "EquForm";
  std::unique_ptr<Recordset> rows;
  std::string source =
      "SELECT txtValue FROM Module WHERE Module=" + SqlNumber(moduleId) + " AND Key=" + SqlText(kKey);
  if (!modVyr::OpenQuery(env.script.mainDb, rows, source, false, false) || rows->Eof()) return std::nullopt;
  // The blanks after the program are the cell's padding, not the program.
  const int64_t length = vb::Len(vb::RTrim(Text(rows->Get("txtValue"))));
  Recordset& map = env.script.memMapRs;
  map.FindFirst("MemKey = " + SqlText(kKey));
  if (map.NoMatch()) return std::nullopt;
  const int32_t cell = modVyrScript::DataTypeSize(env.model(), env.script.notifier, vb::CByte(map.Get("DT")));
  if (cell <= 0 || length <= cell) return std::nullopt;
  return LongProgram{kKey, length, cell};
}

std::string LongProgramMessage(ProgramEnv& env, const LongProgram& refused) {
  return refused.key + " holds an equation of" + vb::Str(vb::Value(static_cast<vb::Long>(refused.length))) +
         " characters; its memory cell holds" + vb::Str(vb::Value(static_cast<vb::Long>(refused.cell))) + "." +
         modVyr::GetMessage(env.model(), env.script.mainDb, "EquCell");
}

std::string RefusedValueMessage(const RefusedValue& refused) {
  return refused.key + " holds \"" + refused.value +
         "\", a number no single can hold (between -3.402823E+38 and 3.402823E+38). Nothing was written to the VYR.";
}

}  // namespace vyr::program
