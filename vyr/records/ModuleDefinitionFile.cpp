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

}  // namespace

int32_t ImportModuleDefinition(const ExchangeEnv& env, const std::string& path) {
  const FileRules& rules = RulesFor(env.model().device);
  int32_t id = 0;
  ImportNotes notes;
  StatusNotes told;
  try {
    Reader in = Reader::Open(path);
    env.ShowStatus(kImportTitle + path);
    std::string description = path.size() > 4 ? path.substr(0, path.size() - 4) : std::string();
    if (description.size() > kDescriptionLength) description = description.substr(description.size() - kDescriptionLength);
    const std::set<std::string> known = KnownKeys(env);

    ImportTransaction transaction(env.db());
    {
      if (!AddHeader(env.model(), env.db(), env.prompter(), "Module", id, description)) return 0;
      const std::string module = std::to_string(id);
      std::unique_ptr<platform::db::Recordset> results = OpenSettings(env, id);
      if (!results) return 0;

      std::map<std::string, int32_t> seen;  // upper-case key, line
      std::array<std::string, 4> fileCodes{};
      bool details = false;  // no section until "<Module Details>"
      Record r;
      while (in.Next(r)) {
        if (IsModuleDetailsHeading(r)) {
          details = true;
          continue;
        }
        const std::string key = in.Text(r.first);
        if (r.first.kind == FieldKind::Text && key.rfind("<Table", 0) == 0) {
          const std::string label = key;
          if (label.size() != 8 || label[6] < '0' || label[6] > '3' || label[7] != '>')
            in.Fail("\"" + label + "\" is no table section of a module definition (<Table0> to <Table3>)");
          const int slot = label[6] - '0';
          if (!fileCodes[slot].empty()) in.Fail("a second section " + label);
          details = false;
          std::string code;
          if (!ImportTableDefinition(env, code, in, id)) {
            env.ShowStatus(kImportTitle + path + ": nothing imported");
            id = 0;
            return 0;
          }
          fileCodes[slot] = code;
          continue;
        }
        if (key.empty() || !details) continue;
        if (key[0] == '<') in.Fail("\"" + key + "\" is no section of a module definition");
        const std::string upper = vb::UCase(key);
        if (key.size() > kKeyLength) {
          notes.Add(in, r.line, "the key \"" + key + "\" is longer than a key can be (" + std::to_string(kKeyLength) +
                                    " characters); it was left out");
          continue;
        }
        if (!known.empty() && !known.count(upper))
          notes.Add(in, r.line, "the key \"" + key + "\" is unknown to this program; it was stored as read");
        const auto first = seen.find(upper);
        if (first != seen.end()) {
          notes.Add(in, r.line,
                    "the key " + key + " comes again; the value of line " + std::to_string(first->second) + " was kept");
          continue;
        }
        seen.emplace(upper, r.line);
        std::string value = in.Text(r.second);
        if (rules.smallMemorySources && IsSourceKey(key) && !value.empty() && value[0] == 'm') value[0] = 'M';
        if (IsActionKey(key)) {
          for (const auto& [from, to] : rules.actionTranslations)
            if (value == from) value = to;
          for (const std::string& foreign : rules.foreignActions)
            if (value == foreign)
              told.lines.push_back("line " + std::to_string(r.line) + ": " + key + " \"" + value +
                                   "\" is a relay action of the other model that this program has no entry for; "
                                   "it was stored as read, choose the action again in the wizard");
        }
        results->AddNew();
        results->Set("Module", vb::Value(id));
        results->Set("Key", vb::Value(key));
        results->Set("txtValue", r.second.kind == FieldKind::Null ? vb::Value::Null() : vb::Value(value));
        results->Update();
      }

      // The keys named the tables of the other database: point them at the
      // tables just made.
      // Files of the old programs may hold an input and an equation table
      // in one slot; the slot carried only the equation table.
      TableSlots claimed;
      for (const char* tableKey : kInputTableKeys)
        claimed.Add(tableKey, modVyrWiz::ResultsReadValue(*results, tableKey, "None"));
      for (int n = 0; n < 4; ++n) {
        const std::string tableKey = "E" + std::to_string(n) + "TableL";
        claimed.Add(tableKey, modVyrWiz::ResultsReadValue(*results, tableKey, "None"));
      }
      for (const std::string& conflict : claimed.conflicts)
        told.lines.push_back(conflict + "; the file carries only the equation table, which both keys now name");
      int counter = 0;
      for (const char* tableKey : kInputTableKeys) {
        if (modVyrWiz::ResultsReadValue(*results, tableKey, "None") == "None") continue;
        if (counter < 4 && !fileCodes[counter].empty())
          modVyrWiz::ResultsReplaceRec(env.store.report, *results, tableKey, fileCodes[counter], module);
        ++counter;
      }
      // A slot the file has no table for names a system table, whose code
      // is the same here.
      for (int n = 0; n < 4; ++n) {
        const std::string tableKey = "E" + std::to_string(n) + "TableL";
        if (modVyrWiz::ResultsReadValue(*results, tableKey, "None") == "None" || fileCodes[n].empty()) continue;
        modVyrWiz::ResultsReplaceRec(env.store.report, *results, tableKey, fileCodes[n], module);
      }
      // The module window runs the Verify wizard once when it opens it.
      modVyrWiz::ResultsReplaceRec(env.store.report, *results, "Verify", "Verify", module);
    }
    transaction.Commit();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env.prompter().MsgBox(e.Description() + (id != 0 ? "\r\nNothing was imported." : ""), platform::ui::vbCritical,
                          kImportTitle);
    return 0;
  }

  if (!told.lines.empty()) {
    env.ShowStatus(told.Text(kImportTitle + path));
    // The status line is soon written over (the module window's own
    // steps) or too narrow for a long remark: the trace keeps it whole.
    env.store.report.ReportMessage(ReportErrorShowTrace, told.Text(kImportTitle + path));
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
    return id;
  }
  if (env.openRecordWindow) env.openRecordWindow("Module", id);
  // The window's opening may have written the status line meanwhile.
  if (!told.lines.empty()) env.ShowStatus(told.Text(kImportTitle + path));
  return id;
}

}  // namespace vyr::records
