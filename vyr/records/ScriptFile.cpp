#include "vyr/records/ScriptFile.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "codec/Codec.h"
#include "platform/textrec/TextRecords.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"

namespace vyr::records {

using namespace platform::textrec;  // the record text the files are made of

namespace {

constexpr const char* kExportTitle = "Export Script to a File";
constexpr const char* kImportTitle = "Import Script File";
constexpr const char* kNotFound = "Add not found";
// The failing lines reported to the trace one by one; the rest in one line.
constexpr size_t kReportedLines = 100;

// The memory map's data type of each address (the first entry of an
// address counts), read once so that every row is one lookup.
std::map<int32_t, int> DataTypes(const ExchangeEnv& env) {
  std::map<int32_t, int> types;
  std::unique_ptr<platform::db::Recordset> rs =
      env.db().OpenRecordset("SELECT MemMapLookEdit.LookAdd, MemMapLookEdit.DT FROM MemMapLookEdit");
  for (; !rs->Eof(); rs->MoveNext()) {
    const vb::Value add = rs->Get("LookAdd");
    if (add.IsNull()) continue;
    const vb::Value dt = rs->Get("DT");
    types.emplace(vb::CLng(add), dt.IsNull() ? -1 : vb::CInt(dt));
  }
  return types;
}

std::string UnknownText(int dataType) { return "Unknown DT:" + modVyr::VarToStr(vb::Value(dataType)); }

Field ExportValue(const DataTypeTable& types, int dataType, const std::string& datSend) {
  switch (ValueClassOf(types, dataType)) {
    case ValueClass::NoData:
      return Field::Quoted("No data required");
    case ValueClass::Word:
      return Field::Integer(modVyr::IntegerToWord(codec::GetInt(datSend.substr(0, 4))));
    case ValueClass::Integer:
      return Field::Integer(codec::GetInt(datSend));
    case ValueClass::Long:
      return Field::Integer(codec::GetLong(datSend));
    case ValueClass::Single:
      return Field::Single(codec::GetFloat(datSend));
    case ValueClass::Byte:
      return Field::Integer(codec::GetChar(datSend.substr(0, 2)));
    case ValueClass::Text:
      // Whole, with the zero bytes of a cell never written after its text
      // (or only those), as the old programs wrote it: they read back.
      return Field::Quoted(datSend);
    case ValueClass::UnknownText:
    case ValueClass::Unknown:
      return Field::Quoted(UnknownText(dataType));
  }
  return Field::Quoted(UnknownText(dataType));
}

// A whole number of the value field within [low, high]; errors name the line.
int64_t WholeNumber(const Reader& in, const Field& value, int64_t low, int64_t high, const char* what) {
  const double v = in.Number(value);
  if (v != std::floor(v)) in.Fail(value.text + " is no whole number for " + what, vb::err::TypeMismatch);
  if (v < static_cast<double>(low) || v > static_cast<double>(high))
    in.Fail(value.text + " is out of the range of " + what + " (" + std::to_string(low) + " to " +
                std::to_string(high) + ")",
            vb::err::Overflow);
  return static_cast<int64_t>(v);
}

std::string ImportValue(const Reader& in, const DataTypeTable& types, int dataType, const Field& value) {
  switch (ValueClassOf(types, dataType)) {
    case ValueClass::NoData:
      return "No data";
    case ValueClass::Word:
      return codec::IntString(
          modVyr::WordToInteger(static_cast<vb::Long>(WholeNumber(in, value, 0, 65535, "a 16-bit word"))));
    case ValueClass::Integer:
      return codec::IntString(static_cast<int32_t>(WholeNumber(in, value, -32768, 32767, "a 16-bit integer")));
    case ValueClass::Long:
      return codec::LongString(
          static_cast<int32_t>(WholeNumber(in, value, INT32_MIN, INT32_MAX, "a 32-bit integer")));
    case ValueClass::Single:
      return codec::FloatString(in.Single(value));
    case ValueClass::Byte:
      return codec::CharString(static_cast<int32_t>(WholeNumber(in, value, 0, 255, "a byte")));
    case ValueClass::Text:
    case ValueClass::UnknownText:
      return in.Text(value);
    case ValueClass::Unknown:
      return "DT??:" + modVyr::VarToStr(vb::Value(dataType));
  }
  return "DT??:" + modVyr::VarToStr(vb::Value(dataType));
}

}  // namespace

ValueClass ValueClassOf(const DataTypeTable& types, int dataType) {
  switch (dataType) {
    case 0:
      return ValueClass::NoData;
    case 1:
      return ValueClass::Word;
    case 2:
    case 12:
      return ValueClass::Integer;
    case 3:
      return ValueClass::Long;
    case 25:
      return types.hasType25 ? ValueClass::Long : ValueClass::Unknown;
    case 4:
    case 14:
    case 30:
    case 34:
    case 35:
    case 36:
      return ValueClass::Single;
    case 5:
    case 11:
    case 20:
    case 22:
    case 26:
    case 28:
    case 31:
    case 32:
      return ValueClass::Byte;
    case 24:
    case 27:
      return ValueClass::Text;
    case 99:
      return ValueClass::UnknownText;
    default:
      return dataType >= 51 && dataType <= 73 ? ValueClass::Text : ValueClass::Unknown;
  }
}

void ExportScript(const ExchangeEnv& env, int32_t scriptId, const std::string& path) {
  struct Pointer {
    const ExchangeEnv& env;
    bool on = false;
    void Set(bool busy) {
      on = busy;
      if (env.hourglass) env.hourglass(busy);
    }
    ~Pointer() {
      if (on) Set(false);
    }
  } pointer{env};
  try {
    std::unique_ptr<platform::db::Recordset> rows;
    std::string source =
        "SELECT Script.Add, Script.DatSend From Script Where Script.Ty = 'd' And Script.Script = " +
        SqlNumber(scriptId) + " ORDER BY Script.Add;";
    if (!modVyr::OpenQuery(env.db(), rows, source, false, false)) return;
    rows->MoveFirst();  // a script without data rows: no current record
    const std::map<int32_t, int> types = DataTypes(env);
    pointer.Set(true);
    Writer out;
    for (; !rows->Eof(); rows->MoveNext()) {
      const vb::Integer address = vb::CInt(rows->Get("Add"));
      const vb::Value stored = rows->Get("DatSend");
      const auto type = types.find(address);
      // An empty text is a text (a cell never written, imported back); an
      // empty number is no number.
      const bool text = type != types.end() && ValueClassOf(env.model().dataTypes, type->second) == ValueClass::Text;
      if (stored.IsNull() || (modVyr::VarToStr(stored).empty() && !text))
        vb::Raise(vb::err::InvalidUseOfNull,
                  "The script's row at address " + std::to_string(address) + " holds no data; no file was written");
      const std::string datSend = modVyr::VarToStr(stored);
      out.Write(Field::Integer(address),
                type == types.end() ? Field::Quoted(kNotFound) : ExportValue(env.model().dataTypes, type->second, datSend));
    }
    out.Save(path);
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    pointer.Set(false);
    env.prompter().MsgBox(e.Description(), platform::ui::vbCritical, kExportTitle);
  }
}

namespace {

// One import's state: the file, the map's data types, the new script and
// what has gone in or been left out so far.
struct ScriptImport {
  const ExchangeEnv& env;
  Reader& in;
  const std::map<int32_t, int>& types;
  int32_t id;
  size_t& reported;                   // the failed lines
  std::vector<std::string>& leftOut;  // the lines not imported, each with why
  // A script holds one data row per address: a second line of one address
  // is left out, which also bounds what one file adds.
  std::map<int32_t, int32_t> lineOf;  // address, the line that gave it
};

// The data row of one line read; a line that repeats an address is left out.
void ImportScriptLine(ScriptImport& run, platform::db::Recordset& rows, const Record& r, const std::string& address) {
  const int64_t add = WholeNumber(run.in, r.first, -32768, 32767, "an address");
  const auto first = run.lineOf.find(static_cast<int32_t>(add));
  if (first != run.lineOf.end()) {
    run.leftOut.push_back("File " + run.in.Name() + ", line " + std::to_string(run.in.Line()) + ": the address " +
                          address + " comes again; the value of line " + std::to_string(first->second) +
                          " was kept");
    return;
  }
  const auto type = run.types.find(static_cast<int32_t>(add));
  const std::string datSend = type == run.types.end()
                                  ? std::string(kNotFound)
                                  : ImportValue(run.in, run.env.model().dataTypes, type->second, r.second);
  rows.AddNew();
  rows.Set("Script", vb::Value(run.id));
  rows.Set("Ty", vb::Value(std::string("d")));
  rows.Set("Add", vb::Value(static_cast<vb::Integer>(add)));
  rows.Set("DatSend", vb::Value(datSend));
  rows.Update();
  run.lineOf.emplace(static_cast<int32_t>(add), run.in.Line());
}

// Every line of the file into rows. A line that fails is reported and left
// out; reading goes on with the next.
void ImportScriptLines(ScriptImport& run, platform::db::Recordset& rows) {
  for (;;) {
    Record r;
    std::string address = "0";
    std::string data;
    try {
      if (!run.in.Next(r)) break;
      address = r.first.text;
      data = platform::textrec::FieldText(r.second);
      ImportScriptLine(run, rows, r, address);
    } catch (...) {
      const vb::RuntimeError e = vb::CurrentError();
      if (rows.GetEditMode() != platform::db::EditMode::None) rows.CancelUpdate();
      // The reader has moved past the line. A flood of bad lines reaches
      // the trace only so far.
      if (run.reported++ < kReportedLines)
        run.env.store.report.ReportText(ReportErrorShowTrace, "Import Script File Address:" + address + " Data:" +
                                                                  data + " Err:" + e.Description());
      const std::string at = "File " + run.in.Name() + ", line " + std::to_string(run.in.Line()) + ": ";
      run.leftOut.push_back(e.Description().rfind("File ", 0) == 0 ? e.Description() : at + e.Description());
    }
  }
  if (run.reported > kReportedLines)
    run.env.store.report.ReportMessage(ReportErrorShowTrace, "Import Script File: " +
                                                                 std::to_string(run.reported - kReportedLines) +
                                                                 " more lines failed");
}

}  // namespace

int32_t ImportScript(const ExchangeEnv& env, const std::string& path) {
  int32_t id = 0;
  size_t reported = 0;
  std::vector<std::string> leftOut;  // the lines not imported, each with why
  try {
    Reader in = Reader::Open(path);
    const std::string description =
        path.size() > recordkeeping::kDescriptionLength ? path.substr(path.size() - recordkeeping::kDescriptionLength) : path;
    const std::map<int32_t, int> types = DataTypes(env);

    ImportTransaction transaction(env.db());
    if (!recordkeeping::AddHeader(env.model(), env.db(), env.prompter(), "Script", id, description)) return 0;
    {
      std::unique_ptr<platform::db::Recordset> rows =
          env.db().OpenRecordset("SELECT Script.* From Script Where Script.Script = " + SqlNumber(id));
      ScriptImport run{env, in, types, id, reported, leftOut, {}};
      ImportScriptLines(run, *rows);
    }
    transaction.Commit();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    if (reported == 0)
      env.store.report.ReportText(ReportErrorShowTrace, "Import Script File Address:0 Data: Err:" + e.Description());
    env.prompter().MsgBox(e.Description() + (id != 0 ? "\r\nThe script was not imported." : ""),
                          platform::ui::vbCritical, kImportTitle);
    return 0;
  }
  if (!leftOut.empty())
    env.prompter().MsgBox(RemarksText("The script was imported without " + std::to_string(leftOut.size()) +
                                          (leftOut.size() == 1 ? " line" : " lines") + " of the file:",
                                      leftOut),
                          platform::ui::vbExclamation, kImportTitle);
  if (env.openRecordWindow) env.openRecordWindow("Script", id);
  return id;
}

}  // namespace vyr::records
