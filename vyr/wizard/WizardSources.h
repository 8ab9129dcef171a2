#pragma once
// The page routines around a page's sources, lookup table and allowable
// range: the module's measurement sources in a list, the chosen output
// source's engineering rows on the page, the linearisation-table list
// ("None", "Add Table" or a table code) and the range type's allowable
// range. Their complaints go to the state's message groups; the red titles
// they set keep Next disabled.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// The page's range-detail rows; error 91 while the page has none.
platform::db::Recordset& DetailRowsOf(WizardRun& run);

// List index gets the module's sources that have a unit; a module whose
// sources cannot be collected leaves the list empty with a red title: a
// database failure is shown by CollectSourceData, a module without any
// engineering range in the page's messages.
void FillSourceList(WizardRun& run, int index);

// The source chosen in list 3 of a page whose list 3 is a source list:
// its engineering rows take fields 5 to 7 (read-only), or, on an output
// page (field 0's key ends "RanUnt"), its span becomes the page's
// calibration fields. Then the fields are checked.
void CheckAndSelectOutputSource(WizardRun& run);

// The table chosen in list 3 of a page whose list 3 is a table list: "None"
// gives the input's own ranges back, "Add Table" asks for one, a system
// table is viewed only, a user table gives its input and output span. Then
// the fields are checked.
void SelectLinearisationTable(WizardRun& run);

// The range type's allowable range (its RanMin and RanMax rows, in the
// display unit of field 0 when the page converts) into RanMinText,
// RanMaxText and LabAlowableRange.
void ShowAllowableRange(WizardRun& run);

}  // namespace vyr::modWizShared
