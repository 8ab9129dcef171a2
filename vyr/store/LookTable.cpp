#include "vyr/store/LookTable.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::modVyrScript {

using platform::db::RecordsetType;

bool OpenLookTable(const StoreEnv& env, std::unique_ptr<platform::db::Recordset>& lookRs, const std::string& cde,
                   std::string& text, bool& isSystem) {
  // Step by step: a failing statement is skipped; only the two opening moves
  // are tested, each on its own failure.
  vb::StepByStep steps;
  bool opened = steps.Try([&] {
    lookRs = env.mainDb.OpenRecordset("SELECT LookHeader.* from LookHeader Where LookHeader.Cde = " + SqlText(cde),
                                      RecordsetType::Snapshot);
  });
  if (!opened || !steps.Try([&] { lookRs->MoveFirst(); })) {
    text = cde + " not valid table\r\n";
    return false;
  }
  vb::Long number = 0;
  steps.Try([&] { isSystem = lookRs->Get("System").ToBoolean(); });
  steps.Try([&] { number = lookRs->Get("Look").ToLong(); });
  steps.Try([&] { text = modVyr::VarToStr(lookRs->Get("Description")); });

  opened = steps.Try([&] {
    lookRs = env.mainDb.OpenRecordset("SELECT Look.* from Look Where Look.Look = " + SqlNumber(number) +
                                          " ORDER BY E;",
                                      RecordsetType::Snapshot);
  });
  if (!opened || !steps.Try([&] { lookRs->MoveLast(); })) {
    text += " [" + cde + "] has no elements\r\n";
    return false;
  }
  bool complete = false;
  steps.Try([&] { complete = lookRs->RecordCount() == kLookPoints; });
  if (complete) return true;
  text += " [" + cde + "] does not have 101 elements\r\n";
  return false;
}

}  // namespace vyr::modVyrScript
