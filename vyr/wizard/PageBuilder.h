#pragma once
// The layout of a wizard step page from its range type's detail rows. Each
// row names a settings key; its ModuleKeys.Use code says what the page
// does with it: a fixed value written at once ("g" with the page's picture,
// "r" the range type, "rg"), a field ("t" editable, "e" read-only with its
// shift button) or an option list ("l", "ll", "lk", "ls", "lt", "lc").
// The builder fills the controls, preselects each list's current choice and
// hands the page to the source, table, range, relay and control-input
// handlers and to the field checks. Faulty rows are told in BuildMessages
// and passed over.
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// Builds the page from the run's DetailRows (on their first row, at least
// one). Busy is held for the whole build and given back however it ends; a
// database error reaches the caller with the page as far as it was built.
void BuildPage(WizardRun& run);

}  // namespace vyr::modWizShared
