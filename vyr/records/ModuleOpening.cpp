#include "vyr/records/ModuleOpening.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"

namespace vyr::records {

using platform::db::RecordsetType;

void ModuleRows::Close() {
  for (auto* rs : {&header, &scriptHeader, &results, &image}) {
    if (!*rs) continue;
    try {
      (*rs)->Close();
    } catch (const vb::RuntimeError&) {
    }
    rs->reset();
  }
}

bool OpenModuleRows(platform::db::Database& db, platform::ui::Prompter& prompter, int32_t id, ModuleRows& rows,
                    const ModuleOpeningSteps& steps) {
  const std::string idText = vb::Str(vb::Value(id));
  const std::string key = SqlNumber(idText);
  const auto missing = [&](const std::string& what) {
    prompter.MsgBox("Did not find " + what + "'" + idText + "'", platform::ui::vbOKOnly | platform::ui::vbCritical,
                    "Module");
    return false;
  };

  // Each header recordset holds the record's own row: reading every
  // record's header would make an opening as slow as the list is long.
  rows.header = db.OpenRecordset("SELECT * FROM ModuleHeader WHERE Module = " + key, RecordsetType::Dynaset);
  rows.header->FindFirst("Module = " + key);
  if (rows.header->NoMatch()) return missing("");
  const vb::Value sn = rows.header->Get("SN");
  steps.showHeader(modVyr::VarToStr(rows.header->Get("Description")), sn.IsNull() ? 0 : vb::CLng(sn));

  std::optional<platform::db::WriteBatch> batch(std::in_place, db.ParentWorkspace());
  rows.scriptHeader = db.OpenRecordset("SELECT * FROM ScriptHeader WHERE Script = " + key, RecordsetType::Dynaset);
  rows.scriptHeader->FindFirst("Script = " + key);
  if (rows.scriptHeader->NoMatch()) {
    rows.scriptHeader->AddNew();
    rows.scriptHeader->Set("Script", vb::Value(id));
    rows.scriptHeader->Set("Description", vb::Value(std::string("New script my module")));
    rows.scriptHeader->Update();
    rows.scriptHeader->FindFirst("Script = " + key);
    if (rows.scriptHeader->NoMatch()) return missing("script ");
  }
  rows.scriptHeader->Edit();
  rows.scriptHeader->Set("Description", rows.header->Get("Description"));
  rows.scriptHeader->Update();

  rows.results = db.OpenRecordset(gobCon::BuildSelectSql("Module", "Module", idText, true, ""), RecordsetType::Dynaset);
  rows.image = db.OpenRecordset(gobCon::BuildSelectSql("Script", "Script", idText, true, ""), RecordsetType::Dynaset);

  if (modVyrWiz::ResultsReadValue(*rows.results, "Verify", "N") == "Verify") {
    steps.verify(*rows.results);
    modVyrWiz::ResultsRemoveUnused(db, *rows.results);
    // The trim items are chosen from the settings that stay: chosen before
    // the removal, an input the Verify left out of use still counted by
    // its old unit, and the next Verify of the same record dropped it.
    // What the choice writes for a module without a trim menu goes by the
    // same removal.
    if (steps.trimItems) {
      steps.trimItems(*rows.results);
      modVyrWiz::ResultsRemoveUnused(db, *rows.results);
    }
    modVyrWiz::ResultsDeleteRec(*rows.results, "Verify");
    steps.draw();
    batch.reset();
    return true;
  }
  batch.reset();
  if (!steps.draw()) {
    const std::optional<std::string> description = steps.newModule(*rows.results);
    // The menu page stores "." until a standard is chosen: a run closed
    // there defined nothing, and a record of nothing would only mislead.
    if (steps.discard && !vb::IsNumeric(vb::Value(modVyrWiz::ResultsReadValue(*rows.results, "StanMain", ".")))) {
      rows.Close();
      steps.discard();
      return false;
    }
    if (description && !description->empty()) {
      rows.header->Edit();
      rows.header->Set("Description", vb::Value(*description));
      rows.header->Update();
    }
  }
  return true;
}

}  // namespace vyr::records
