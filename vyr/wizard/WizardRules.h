#pragma once
// Where the two models' wizard windows and step engines part ways. Both run
// the same code; each difference is one field here, chosen by the model.
#include "vyr/core/Model.h"

namespace vyr::modWizShared {

struct WizardRules {
  // A stored menu group that the menu does not hold is told ("<group>was
  // not found") and its setting removed (Merin); else the first group is
  // preselected and the setting stays until a new choice replaces it.
  bool toldMissingGroup;
  // After its modal run each entry method shows the headline, as it then
  // reads, in the program's status window.
  bool headlineInStatusWindow;
  // What the lookup-table window answers when cancelled, besides the code
  // it was given (null: nothing else).
  const char* tableViewCancelled;
};

inline const WizardRules& WizardRulesOf(DeviceModel device) {
  static constexpr WizardRules taldo{false, false, nullptr};
  static constexpr WizardRules merin{true, true, "Cancel"};
  return ByModel(device, taldo, merin);
}

}  // namespace vyr::modWizShared
