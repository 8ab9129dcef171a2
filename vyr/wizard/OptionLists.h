#pragma once
// The option lists of the wizard: the range types a step page offers (list
// 0), the items of the chosen menu group (list 1 of the menu page), the
// commit of a choice in any list, and the relay action's picture.
#include <optional>
#include <string>

#include "vyr/core/Model.h"
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// What one relay action of list 2 does: the action code after the relay's
// channel key (its diagram picture), whether it uses fields 1 and 8 (unset:
// left as they are) and the picture the control-input pass shows.
struct RelayAction {
  const char* entry;
  const char* code;
  std::optional<bool> usesFields;
  const char* enablePicture;
};
// The model's action of a list entry (compared exactly); null for any other.
const RelayAction* FindRelayAction(DeviceModel device, const std::string& entry);

// The range types list 0 offers: of rangeType alone when given; else of
// group mg (a LIKE pattern) on channel ch and the channel's "not set" type;
// for mg "*" every type of the channel.
std::string RangeListSql(const std::string& mg, const std::string& ch, const std::string& rangeType);

// Fills list 0 with the range types and commits the first one the module
// uses (for "Co" the first of all); none: list 0 red, no selection. Any
// failure is told in Helper with the title red.
void SelectRangeAndList(WizardRun& run, const std::string& mg, const std::string& ch, const std::string& rangeType);

// Fills list 1 of the menu page with the items of the current menu group
// and preselects the earlier choice (New Module), or the item for the
// pulse input that can take the Add in's function (Add in; when both are
// in use the user is asked, and Cancel closes the window). Without a
// current group the page tells so instead.
void FillMenuGroupList(WizardRun& run);

// Commits the choice in list index: on the menu page the group or item, on
// a step page the range type (the page is built anew) or the list's own
// handler. userClick: the user's click, else a commit by the program.
void OptionListClick(WizardRun& run, int index, bool userClick);

// The relay action chosen in list 2 of a relay page (title tag R1Action or
// R2Action) becomes the page's picture setting (the row of the picture's
// tag): the channel key and the action code, or "?". A page whose picture
// tag names no row of its range type is told in BuildMessages and nothing
// is written.
void SelectRelayAction(WizardRun& run);

}  // namespace vyr::modWizShared
