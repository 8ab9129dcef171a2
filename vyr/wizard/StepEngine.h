#pragma once
// The wizard's pages in sequence: the menu page (step 1) and one page per
// step of the chosen standard. StepBackNext commits the page being left,
// clears the window and builds the next page; the helpers clear, show and
// judge a page.
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// Leaves the page for the one before (back) or after (next), or builds the
// menu page (neither). Next commits the page being left: on the menu page
// the chosen group and item and the standard's defaults, on a step page the
// range details' commit rows, the lists and the fields; Back writes
// nothing. After the standard's last step the run is in its finish state
// (Next reads "&Close"). Traps nothing: errors reach the caller.
void StepBackNext(WizardRun& run, bool back, bool next);
// Writes every range-detail default of the standard of ItemRows' current row.
void ApplyStandardDefaults(WizardRun& run);
// Whether a Verify or Modify keeps the record's value of key on a page of
// pageType: the record holds one, and the page shows the range the record
// held when its step was entered (a range chosen anew brings its own).
bool KeepsRecordValue(WizardRun& run, const std::string& pageType, const std::string& key);

// Hides and resets the page: lists, their titles and buttons from fromList
// to 5, all fields, the shift buttons, Next (disabled), Finish, the
// allowable range, the pictures, the help box and the calibration button;
// HelperText emptied. labMessage is left alone.
void ClearPage(WizardRun& run, int fromList);
// Makes visible what the page builder enabled; labMessage only when no
// list and no field is shown.
void ShowPage(WizardRun& run);
// True when any list title is red.
bool AnyTitleRed(const WizardPage& page);
// Next enabled unless a title or an enabled field label is red; in Verify
// and Modify, Finish shows while Next is being pressed.
void UpdateNextButton(WizardRun& run);

}  // namespace vyr::modWizShared
