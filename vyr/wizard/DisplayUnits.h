#pragma once
// The display units of a page whose unit list converts (a temperature in
// Deg C, Deg F or Deg K; a rate in Hz or PPM). A range type's values are in
// the first unit of each family (Deg C, Hz), as the allowable range reads
// them; what the page shows follows the unit chosen, so the values the user
// sees, the help text and the checks' bounds are all in one unit.
#include <array>
#include <string>

#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// A value typed in unit from, given in unit to. A text that is not a
// number, or units that are not of one family, come back unchanged.
std::string ConvertUnitValue(const std::string& text, const std::string& from, const std::string& to);

// Every range "a to b <from>" in text, given as "a' to b' <to>"; the rest of
// the text as it is.
std::string ConvertUnitRanges(const std::string& text, const std::string& from, const std::string& to);

// The page's unit goes from one unit to another: the input and engineering
// range fields the user can edit and the range type's help take the new unit.
void ShowPageInUnit(WizardRun& run, const std::string& from, const std::string& to);

// Page positions, each true or false.
using FieldSet = std::array<bool, kFields>;
// A page built in unit to from a range type given in unit from: the help
// and the fields that took the range type's defaults (values, and a unit
// field that shows from) take unit to; the module's own settings are
// already in it.
void ShowRangeTypeInUnit(WizardRun& run, const FieldSet& defaulted, const std::string& from, const std::string& to);

}  // namespace vyr::modWizShared
