#pragma once
// Where the two models' wizards part ways (window, step engine, page
// builder). Both run the same code; each difference is one field here,
// chosen by the model.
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
  // A read-only ("e") row copies through the shift button of its field, and
  // only fields 0 to 2 have one: elsewhere the row is told and left out
  // (Taldo), or placed read-only with no button (Merin).
  bool readOnlyNeedsShiftButton;
};

inline const WizardRules& WizardRulesOf(DeviceModel device) {
  static constexpr WizardRules taldo{false, false, nullptr, true};
  static constexpr WizardRules merin{true, true, "Cancel", false};
  return ByModel(device, taldo, merin);
}

}  // namespace vyr::modWizShared
