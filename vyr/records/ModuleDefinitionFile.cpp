#include "vyr/records/ModuleDefinitionFile.h"

#include <map>
#include <memory>
#include <set>

#include "platform/textrec/TextRecords.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/printing/Print.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"
#include "vyr/records/TableFile.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Results.h"

namespace vyr::records {

using namespace platform::textrec;  // the record text the files are made of

namespace {

constexpr const char* kExportTitle = "Export VYR Module Definition";
constexpr const char* kImportTitle = "VYR Module Import:";
constexpr const char* kInputTableKeys[] = {"A1TableL", "A2TableL", "D1TableL", "D2TableL"};
constexpr size_t kKeyLength = 20;  // Module.Key

// How each model writes and reads the file.
struct FileRules {
  bool addsExtension;           // ".vyr" added to a path without it
  bool smallMemorySources;      // "M5 " written as "m5 ", read back as "M5 "
  // Relay actions of the other model, turned into this model's on import.
  std::vector<std::pair<std::string, std::string>> actionTranslations;
  // Relay actions of the other model that this one has no entry for; they
  // are stored as read and the status line says so.
  std::vector<std::string> foreignActions;
};

const FileRules& RulesFor(DeviceModel device) {
  static const FileRules taldo{true, true, {{"Latch", "Dir.LatOn"}, {"Rev.Latch", "Rev.LatOff"}}, {}};
  static const FileRules merin{false, false, {}, {"Dir.LatOn", "Rev.LatOff", "Rev.LatOn", "Dir.LatOff"}};
  return ByModel(device, taldo, merin);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSourceKey(const std::string& key) { return EndsWith(vb::UCase(key), "SOURCE"); }
bool IsActionKey(const std::string& key) { return EndsWith(vb::UCase(key), "ACTION"); }

int InputTableIndex(const std::string& key) {
  for (int i = 0; i < 4; ++i)
    if (vb::UCase(key) == vb::UCase(kInputTableKeys[i])) return i;
  return -1;
}

// 0 to 3 for "E0TableL" to "E3TableL", else -1.
int EquationTableSlot(const std::string& key) {
  const std::string k = vb::UCase(key);
  if (k.size() == 8 && k[0] == 'E' && k[1] >= '0' && k[1] <= '3' && k.substr(2) == "TABLEL") return k[1] - '0';
  return -1;
}

std::unique_ptr<platform::db::Recordset> OpenSettings(const ExchangeEnv& env, int32_t id) {
  std::unique_ptr<platform::db::Recordset> rs;
  std::string source = gobCon::BuildSelectSql("Module", "Module", std::to_string(id), true, "Key");
  if (!modVyr::OpenQuery(env.db(), rs, source, false, false)) return nullptr;
  return rs;
}

// The used of module id's settings; the settings rows are written to out
// when it is given.
bool ReadSlots(const ExchangeEnv& env, int32_t id, TableSlots& used, Writer* out, const FileRules& rules) {
  std::unique_ptr<platform::db::Recordset> rs = OpenSettings(env, id);
  if (!rs) return false;
  rs->MoveFirst();  // a module without rows: no current record
  for (; !rs->Eof(); rs->MoveNext()) {
    const std::string key = modVyr::VarToStr(rs->Get("Key"));
    const vb::Value stored = rs->Get("txtValue");
    std::string value = modVyr::VarToStr(stored);
    if (rules.smallMemorySources && IsSourceKey(key) && !value.empty() && value[0] == 'M') value[0] = 'm';
    if (out) out->Write(Field::Quoted(key), stored.IsNull() ? Field::NullValue() : Field::Quoted(value));
    used.Add(key, value);
  }
  return true;
}

}  // namespace

void TableSlots::Add(const std::string& settingsKey, const std::string& value) {
  if (value == "None") return;
  if (InputTableIndex(settingsKey) >= 0) {
    if (inputCount < 4) {
      code[inputCount] = value;
      key[inputCount] = settingsKey;
    }
    ++inputCount;
    return;
  }
  const int slot = EquationTableSlot(settingsKey);
  if (slot < 0) return;
  if (InputTableIndex(key[slot]) >= 0 && vb::UCase(code[slot]) != vb::UCase(value))
    conflicts.push_back(key[slot] + " (" + code[slot] + ") and " + settingsKey + " (" + value +
                        ") both need table slot " + std::to_string(slot));
  code[slot] = value;
  key[slot] = settingsKey;
}

void ExportModuleDefinition(const ExchangeEnv& env, int32_t id, std::string& path) {
  const FileRules& rules = RulesFor(env.model().device);
  Writer out;
  try {
    if (rules.addsExtension && !EndsWith(vb::UCase(path), ".VYR")) path += ".vyr";
    TableSlots used;
    WriteModuleDetailsHeading(out);
    if (!ReadSlots(env, id, used, &out, rules)) return;
    if (!used.conflicts.empty()) {
      std::string text = "The module's tables cannot all be carried by the file:";
      for (const std::string& c : used.conflicts) text += "\r\n" + c;
      text += "\r\nGive the equation table a slot no input table uses. No file was written.";
      env.prompter().MsgBox(text, platform::ui::vbExclamation, kExportTitle);
      return;
    }
    for (int slot = 0; slot < 4; ++slot) {
      if (used.code[slot] == "None") continue;
      bool isSystem = false;
      std::string reason;
      if (!WriteTableSection(env, out, used.code[slot], "<Table" + std::to_string(slot) + ">", isSystem, reason)) {
        // What was written so far stays, as it always did.
        out.Save(path);
        env.prompter().MsgBox("Export failed on table:" + used.code[slot] + " " + reason, platform::ui::vbCritical,
                              kExportTitle);
        return;
      }
    }
    out.Save(path);
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env.prompter().MsgBox(e.Description(), platform::ui::vbCritical, kExportTitle);
  }
}

void ExportModuleDefinition(const ExchangeEnv& env, int32_t id, platform::ui::Printer& printer,
                            const std::string& header, int16_t& pageNo, int16_t& top) {
  try {
    TableSlots used;
    if (!ReadSlots(env, id, used, nullptr, RulesFor(env.model().device))) return;
    vb::Integer x = static_cast<vb::Integer>(vb::CInt(vb::Value(printer.CurrentX())));
    vb::Integer y = static_cast<vb::Integer>(vb::CInt(vb::Value(printer.CurrentY())));
    for (int slot = 0; slot < 4; ++slot) {
      if (used.code[slot] == "None") continue;
      std::unique_ptr<platform::db::Recordset> look;
      std::string description;
      bool isSystem = false;
      if (!modVyrScript::OpenLookTable(env.store, look, used.code[slot], description, isSystem)) {
        env.prompter().MsgBox("Export failed on table:" + used.code[slot] + " " + description,
                              platform::ui::vbCritical, kExportTitle);
        return;
      }
      if (isSystem) continue;
      const std::string label = "<Table" + std::to_string(slot) + ">";
      const std::string question =
          label + "\r\n" + description + "\r\nis used\r\nDo you wish to print its values ?";
      if (env.prompter().MsgBox(question, platform::ui::vbYesNo | platform::ui::vbQuestion) != platform::ui::vbYes)
        continue;
      modVyr::PrintHeading(printer, label, y, x, top, header, pageNo);
      modVyr::PrintTabbedLine(printer, description, y, x, top, label, header, pageNo);
      modVyr::PrintTabbedLine(printer, "In\tOut", y, x, top, label, header, pageNo);
      for (look->MoveFirst(); !look->Eof(); look->MoveNext())
        modVyr::PrintTabbedLine(printer, modVyr::VarToStr(look->Get("In")) + "\t" + modVyr::VarToStr(look->Get("Out")),
                                y, x, top, label, header, pageNo);
    }
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env.prompter().MsgBox(e.Description(), platform::ui::vbCritical, kExportTitle);
  }
}

namespace {

// The keys the program's definition tables know (upper case); empty when
// they cannot be read, and then every key is taken.
std::set<std::string> KnownKeys(const ExchangeEnv& env) {
  std::set<std::string> keys;
  try {
    std::unique_ptr<platform::db::Recordset> rs = env.db().OpenRecordset("SELECT ModuleKeys.Key FROM ModuleKeys");
    for (; !rs->Eof(); rs->MoveNext()) keys.insert(vb::UCase(modVyr::VarToStr(rs->Get("Key"))));
  } catch (const vb::RuntimeError&) {
    keys.clear();
  }
  return keys;
}

struct ImportNotes {
  std::vector<std::string> lines;
  void Add(const Reader& in, int32_t line, const std::string& text) {
    lines.push_back("File " + in.Name() + ", line " + std::to_string(line) + ": " + text);
  }
};

// What the import stored as the file gave it but the user should know: it
// goes with the import's own status line, not into a box.
struct StatusNotes {
  std::vector<std::string> lines;
  std::string Text(const std::string& status) const {
    std::string text = status;
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? ": " : "; ") + lines[i];
    return text;
  }
};

// The new module's description: the path without its extension, cut to
// its last characters (the whole folder path, not only the file name).
std::string DescriptionOf(const std::string& path) {
  std::string description = path.size() > 4 ? path.substr(0, path.size() - 4) : std::string();
  if (description.size() > recordkeeping::kDescriptionLength) description = description.substr(description.size() - recordkeeping::kDescriptionLength);
  return description;
}

// One import of a file into the new module `id`, inside the caller's
// transaction: the records read into settings rows and tables, then the
// table keys pointed at the tables made.
class DefinitionImport {
 public:
  DefinitionImport(const ExchangeEnv& env, Reader& in, int32_t id, platform::db::Recordset& results)
      : env_(env), rules_(RulesFor(env.model().device)), in_(in), id_(id), module_(std::to_string(id)),
        results_(results), known_(KnownKeys(env)) {}

  // False when a table section failed (its importer has told why).
  bool ReadRecords() {
    bool details = false;  // no section until "<Module Details>"
    Record r;
    while (in_.Next(r)) {
      if (IsModuleDetailsHeading(r)) {
        details = true;
        continue;
      }
      const std::string key = in_.Text(r.first);
      if (r.first.kind == FieldKind::Text && key.rfind("<Table", 0) == 0) {
        if (!ReadTableSection(key)) return false;
        details = false;
        continue;
      }
      if (key.empty() || !details) continue;
      if (key[0] == '<') in_.Fail("\"" + key + "\" is no section of a module definition");
      AddSetting(r, key);
    }
    return true;
  }

  // The keys named the tables of the other database: point them at the
  // tables just made.
  void PointTableKeys() {
    // Files of the old programs may hold an input and an equation table
    // in one slot; the slot carried only the equation table.
    TableSlots claimed;
    for (const char* tableKey : kInputTableKeys) claimed.Add(tableKey, Read(tableKey));
    for (int n = 0; n < 4; ++n) claimed.Add(EquationTableKey(n), Read(EquationTableKey(n)));
    for (const std::string& conflict : claimed.conflicts)
      told.lines.push_back(conflict + "; the file carries only the equation table, which both keys now name");
    int counter = 0;
    for (const char* tableKey : kInputTableKeys) {
      if (Read(tableKey) == "None") continue;
      if (counter < 4 && !fileCodes_[counter].empty()) Replace(tableKey, fileCodes_[counter]);
      ++counter;
    }
    // A slot the file has no table for names a system table, whose code
    // is the same here.
    for (int n = 0; n < 4; ++n)
      if (Read(EquationTableKey(n)) != "None" && !fileCodes_[n].empty()) Replace(EquationTableKey(n), fileCodes_[n]);
  }

  // The module window runs the Verify wizard once when it opens it.
  void MarkForVerify() { Replace("Verify", "Verify"); }

  ImportNotes notes;
  StatusNotes told;

 private:
  static std::string EquationTableKey(int n) { return "E" + std::to_string(n) + "TableL"; }
  std::string Read(const std::string& key) { return modVyrWiz::ResultsReadValue(results_, key, "None"); }
  void Replace(const std::string& key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env_.store.report, results_, key, value, module_);
  }

  bool ReadTableSection(const std::string& label) {
    if (label.size() != 8 || label[6] < '0' || label[6] > '3' || label[7] != '>')
      in_.Fail("\"" + label + "\" is no table section of a module definition (<Table0> to <Table3>)");
    const int slot = label[6] - '0';
    if (!fileCodes_[slot].empty()) in_.Fail("a second section " + label);
    std::string code;
    if (!ImportTableDefinition(env_, code, in_, id_)) return false;
    fileCodes_[slot] = code;
    return true;
  }

  // A settings row of the details section, unless the key is too long or
  // came before.
  void AddSetting(const Record& r, const std::string& key) {
    const std::string upper = vb::UCase(key);
    if (key.size() > kKeyLength) {
      notes.Add(in_, r.line, "the key \"" + key + "\" is longer than a key can be (" + std::to_string(kKeyLength) +
                                 " characters); it was left out");
      return;
    }
    if (!known_.empty() && !known_.count(upper))
      notes.Add(in_, r.line, "the key \"" + key + "\" is unknown to this program; it was stored as read");
    const auto first = seen_.find(upper);
    if (first != seen_.end()) {
      notes.Add(in_, r.line,
                "the key " + key + " comes again; the value of line " + std::to_string(first->second) + " was kept");
      return;
    }
    seen_.emplace(upper, r.line);
    results_.AddNew();
    results_.Set("Module", vb::Value(id_));
    results_.Set("Key", vb::Value(key));
    results_.Set("txtValue", r.second.kind == FieldKind::Null ? vb::Value::Null() : vb::Value(ValueOf(r, key)));
    results_.Update();
  }

  // The value as this model stores it: memory sources in capitals, the
  // other model's relay actions translated (or told where there is none).
  std::string ValueOf(const Record& r, const std::string& key) {
    std::string value = in_.Text(r.second);
    if (rules_.smallMemorySources && IsSourceKey(key) && !value.empty() && value[0] == 'm') value[0] = 'M';
    if (!IsActionKey(key)) return value;
    for (const auto& [from, to] : rules_.actionTranslations)
      if (value == from) value = to;
    for (const std::string& foreign : rules_.foreignActions)
      if (value == foreign)
        told.lines.push_back("line " + std::to_string(r.line) + ": " + key + " \"" + value +
                             "\" is a relay action of the other model that this program has no entry for; "
                             "it was stored as read, choose the action again in the wizard");
    return value;
  }

  const ExchangeEnv& env_;
  const FileRules& rules_;
  Reader& in_;
  const int32_t id_;
  const std::string module_;
  platform::db::Recordset& results_;
  const std::set<std::string> known_;
  std::map<std::string, int32_t> seen_;  // upper-case key, line
  std::array<std::string, 4> fileCodes_{};
};

// After the commit: what the user should know, then the module's window,
// unless a window without a Tag stands in the way.
void ShowImported(const ExchangeEnv& env, const std::string& path, int32_t id, const ImportNotes& notes,
                  const StatusNotes& told) {
  if (!told.lines.empty()) {
    env.ShowStatus(told.Text(kImportTitle + path));
    // The status line is soon written over (the module window's own
    // steps) or too narrow for a long remark: the trace keeps it whole.
    env.store.report.ReportText(ReportErrorShowTrace, told.Text(kImportTitle + path));
  }
  if (!notes.lines.empty())
    env.prompter().MsgBox(RemarksText("The module was imported with these remarks:", notes.lines),
                          platform::ui::vbExclamation, kImportTitle);
  if (env.emptyTagWindowOpen && env.emptyTagWindowOpen()) {
    const std::string message = modVyr::GetMessage(env.model(), env.db(), "Import");
    if (env.showMsg)
      env.showMsg(message);
    else
      env.prompter().MsgBox(message);
    return;
  }
  if (env.openRecordWindow) env.openRecordWindow("Module", id);
  // The window's opening may have written the status line meanwhile.
  if (!told.lines.empty()) env.ShowStatus(told.Text(kImportTitle + path));
}

}  // namespace

int32_t ImportModuleDefinition(const ExchangeEnv& env, const std::string& path) {
  int32_t id = 0;
  ImportNotes notes;
  StatusNotes told;
  try {
    Reader in = Reader::Open(path);
    env.ShowStatus(kImportTitle + path);
    ImportTransaction transaction(env.db());
    if (!recordkeeping::AddHeader(env.model(), env.db(), env.prompter(), "Module", id, DescriptionOf(path))) return 0;
    {
      std::unique_ptr<platform::db::Recordset> results = OpenSettings(env, id);
      if (!results) return 0;
      DefinitionImport import(env, in, id, *results);
      if (!import.ReadRecords()) {
        env.ShowStatus(kImportTitle + path + ": nothing imported");
        return 0;
      }
      import.PointTableKeys();
      import.MarkForVerify();
      notes = std::move(import.notes);
      told = std::move(import.told);
    }
    transaction.Commit();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env.prompter().MsgBox(e.Description() + (id != 0 ? "\r\nNothing was imported." : ""), platform::ui::vbCritical,
                          kImportTitle);
    return 0;
  }
  ShowImported(env, path, id, notes, told);
  return id;
}

}  // namespace vyr::records
