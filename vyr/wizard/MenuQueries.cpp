#include "vyr/wizard/MenuQueries.h"

#include <memory>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/records/SourceData.h"
#include "vyr/store/Names.h"

namespace vyr::modWizShared {

void FillListFromAddToList(WizardRun& run, ListBox& list, const std::string& keyName, const std::string& def,
                           Recordset* results) {
  std::string source;
  try {
    source = def.empty() ? MakeAddToListSql(keyName, "", nullptr, "")
                         : MakeAddToListSql(keyName, def, results, run.state.ModuleName);
  } catch (const vb::RuntimeError& e) {
    source = "OpenQuery" + e.Description();
    list.Clear();
    run.state.BuildMessages += " List Key:" + keyName + " " + source;
    return;
  }
  list.Clear();
  std::unique_ptr<Recordset> rows;
  if (!modVyr::OpenQuery(run.services.mainDb, rows, source, true, false)) {
    run.state.BuildMessages += " List Key:" + keyName + " " + source;
    return;
  }
  try {
    for (; !rows->Eof(); rows->MoveNext()) list.AddItem(modVyr::VarToStr(rows->Get("ListEntry")));
  } catch (const vb::RuntimeError& e) {
    run.state.BuildMessages += " List Key:" + keyName + " OpenQuery" + e.Description();
  }
  rows->Close();
}

bool ChooseFieldbusOutputs(WizardRun& run, std::string& value) {
  if (!run.services.OutputsToSend) return false;
  records::SourceTexts texts;
  if (!records::CollectSourceData(run.services.model, run.services.mainDb, run.services.prompter,
                                  run.state.ModuleName, texts))
    return false;
  OutputsChoice choice;
  for (int i = 0; i < kFieldbusOutputs; ++i) {
    choice.captions[i] = texts[i];
    choice.ticked[i] = value.find(modVyrWiz::SourceName(run.services.model, i)) != std::string::npos;
  }
  choice.message = run.GetMessage("FiSndTlk");
  if (!run.services.OutputsToSend(choice)) return false;
  std::string chosen;
  for (int i = 0; i < kFieldbusOutputs; ++i)
    if (choice.ticked[i]) chosen += choice.captions[i].substr(0, 3);
  value = chosen.empty() ? "None" : chosen;
  return true;
}

}  // namespace vyr::modWizShared
