/*
 * Drives the wizard from step to step: commits the page being left, clears the controls, finds the
 * new step and builds its menu, range or finish page. Step 1 is a menu page; a higher step is
 * looked up by number in the open step rows, and a number without a row gives the finish page.
 * Controls are handed on through their state: an enabled title or label marks a control in use,
 * which ShowPage makes visible and the commit writes to the results, and a red one makes
 * UpdateNextButton refuse Next. Work on lists, tables and control inputs goes through the run's
 * routines, so this code does not call those handlers directly.
 */
#include "vyr/wizard/StepEngine.h"

#include <algorithm>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/ScopedFlag.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/WizardRules.h"

namespace vyr::modWizShared {

using modVyr::VarToStr;
using modVyrWiz::ResultsDeleteRec;
using modVyrWiz::ResultsGetOrAdd;
using platform::ui::vbOKOnly;

namespace {

// Goes by the first letter alone, so "A1" and "D2" count as inputs; an empty channel does not.
bool StartsInput(const std::string& ch) { return !ch.empty() && (ch[0] == 'A' || ch[0] == 'D'); }

// Lets SqlNumber decide, so that what passes here can also be put into a criterion; only its
// vb::RuntimeError is taken as "no".
bool IsNumber(const std::string& text) {
  try {
    SqlNumber(text);
    return true;
  } catch (const vb::RuntimeError&) {
    return false;
  }
}

bool IsRangeType(WizardRun& run, const std::string& type) {
  auto rs = run.services.mainDb.OpenRecordset("SELECT Type FROM Range WHERE Type = " + SqlText(type),
                                              platform::db::RecordsetType::Snapshot);
  return !rs->Eof();
}

bool VerifyOrModify(const WizardState& state) { return state.Type == wtVerify || state.Type == wtModify; }

void Write(WizardRun& run, const std::string& key, const std::string& value) {
  modVyrWiz::ResultsReplaceRec(run.services.report, run.Results(), key, value, run.state.ModuleName);
}

// The settings keys of the menu page's group and item; none in Verify and Modify.
struct MenuKeys {
  std::string main, detail;
};
MenuKeys MenuKeysOf(WizardType type) {
  switch (type) {
    case wtNewModule: return {"StanMain", "StanDeta"};
    case wtAddIn:
    case wtChangeRange: return {"AddiMain", "AddiDeta"};
    case wtVerify:
    case wtModify: return {};
  }
  return {};
}

// Next on a step page: the range details' commit rows, then the lists and
// the fields that carry a settings key. A Verify or Modify keeps what the
// record holds for the range it held: the range's value fills only what
// the record lacks.
void CommitStepPage(WizardRun& run) {
  // The order decides which value stays: range rows first, then lists, then fields, so a key that
  // is both a commit row and a control ends with what the control shows.
  WizardState& st = run.state;
  WizardPage& page = run.page;
  st.BuildMessages.clear();
  Recordset* details = run.rs.DetailRows.get();
  if (details && details->RecordCount() > 0) {
    for (details->MoveFirst(); !details->Eof(); details->MoveNext()) {
      const std::string use = VarToStr(details->Get("Use"));
      const std::string key = VarToStr(details->Get("Key"));
      const std::string value = VarToStr(details->Get("Value"));
      // These rows are written without asking KeepsRecordValue. The four range limits of A1 and A2
      // take the texts held in the state, not the row's own value.
      if (use == "ra" || use == "ri") {
        if (key == "A1RanMax" || key == "A2RanMax") Write(run, key, st.RanMaxText);
        else if (key == "A1RanMin" || key == "A2RanMin") Write(run, key, st.RanMinText);
        else Write(run, key, value);
      } else if (use == "m" || use == "c") {
        // A kept value skips the rest of the row too, so a kept D1Contro or D2Contro does not
        // reach FreeControlInputs.
        if (KeepsRecordValue(run, VarToStr(details->Get("Type")), key)) continue;
        Write(run, key, value);
        if ((key == "D1Contro" || key == "D2Contro") && run.routines.FreeControlInputs)
          run.routines.FreeControlInputs(run, key, value == "Y");
      }
    }
  }
  // List 0 is left out: it holds the range types, and the chosen type is already written when the
  // page is built.
  for (int i = 1; i < kLists; ++i)
    if (page.ListTitle[i].Enabled) Write(run, page.ListTitle[i].Tag, page.ListOpt[i].Text());
  for (int i = 0; i < kFields; ++i) {
    const Label& label = page.labField[i];
    // A tag that begins with "Source" is not stored as a setting; rfind with position 0 tests the
    // prefix only.
    if (label.Enabled && label.Tag.rfind("Source", 0) != 0) Write(run, label.Tag, page.txtField[i].Text());
  }
}

// Step 1 of Verify and Modify: what the run will do, and the standard's steps.
void BuildRunMenuPage(WizardRun& run) {
  WizardPage& page = run.page;
  const bool verify = run.state.Type == wtVerify;
  if (run.rs.MenuRows && run.rs.MenuRows->HasCurrent()) page.Helper.Text = VarToStr(run.rs.MenuRows->Get("Helper"));
  page.labMessage.Caption = run.GetMessage(verify ? "WizVerifStart" : "WizModifStart");
  page.labMessage.Visible = true;
  // Step 2 needs these rows open, so they are fetched here. On failure the red title blocks Next,
  // even though this title is not enabled, because AnyTitleRed looks at the colour alone.
  const bool opened = modVyrWiz::OpenStandardSteps(run.Store(), run.rs.StepRows, verify ? "Verify" : "Modify");
  page.ListTitle[1].ForeColor = opened ? Colour::WindowText : Colour::Red;
}

// Step 1 of the other wizards: the menu groups, the stored choice selected.
void BuildChoiceMenuPage(WizardRun& run, const MenuKeys& keys) {
  WizardState& st = run.state;
  WizardPage& page = run.page;
  if (!run.rs.MenuRows) vb::Raise(vb::err::ObjectNotSet, "The wizard's menu is not open");
  Recordset& menu = *run.rs.MenuRows;
  page.CmdBackNext[kBack].Enabled = false;
  page.Layout = PageLayout::Menu;
  Label& title = page.ListTitle[0];
  ListBox& groups = page.ListOpt[0];
  title.Caption = "Type";
  title.Visible = true;
  groups.Clear();
  {
    // Busy covers the filling and the trial selections below; it ends before FillMenuGroupList
    // runs.
    BusyScope busy(st);
    if (menu.RecordCount() > 0)
      for (menu.MoveFirst(); !menu.Eof(); menu.MoveNext())
        groups.AddItem(VarToStr(menu.Get("Description")) + "\t" + VarToStr(menu.Get("Mgrp")));
    // "." is the default passed in, so reading it back means that no group has been chosen yet.
    const std::string stored = ResultsGetOrAdd(run.Results(), keys.main, ".", st.ModuleName);
    const bool toldMissing = WizardRulesOf(run.services.model.device).toldMissingGroup;
    if (stored != ".") {
      bool found = false, listed = false;
      // Comparing works by selecting, so a match stays selected when the loop stops. Without a
      // match the last entry is left selected, and the fallback below puts the selection back on
      // the first.
      for (int j = 0; j < groups.ListCount() && !listed; ++j) {
        groups.SetListIndex(j);
        listed = EntryCode(groups.Text()) == stored;
      }
      // A stored group that is not listed is passed over silently unless the device's rules want
      // it told; either way the first group is then offered if it is not found.
      if (listed || toldMissing) {
        // The criterion is SQL: only a number goes in, and junk names no row.
        bool inMenu = IsNumber(stored) && menu.RecordCount() > 0;
        if (inMenu) {
          // Also moves the menu to the group's row, so that the current row and the selected entry
          // belong together when the items are filled in.
          menu.FindFirst("Mgrp = " + SqlNumber(stored));
          inMenu = !menu.NoMatch();
        }
        if (inMenu) {
          title.ForeColor = Colour::WindowText;
          title.Enabled = true;
          found = true;
        } else {
          // With the setting gone, the next visit to this page reads "." and does not repeat the
          // message.
          ResultsDeleteRec(run.Results(), keys.main);
          run.services.prompter.MsgBox(stored + "was not found", vbOKOnly);
        }
      }
      if (!found) {
        if (menu.RecordCount() > 0) menu.MoveFirst();
        if (groups.ListCount() > 0) groups.SetListIndex(0);
        // In a New Module run the red title holds Next back for as long as it stays red; the Add
        // in accepts the first group as it is.
        if (st.Type == wtNewModule) title.ForeColor = Colour::Red;
        else if (st.Type == wtAddIn) title.ForeColor = Colour::WindowText;
        title.Enabled = true;
      }
    } else {
      if (menu.RecordCount() > 0) menu.MoveFirst();
      if (groups.ListCount() > 0) groups.SetListIndex(0);
      if (menu.HasCurrent()) page.Helper.Text = VarToStr(menu.Get("Helper"));
      title.Enabled = true;
    }
    page.Helper.Visible = true;
    groups.Visible = true;
  }
  if (run.routines.FillMenuGroupList) run.routines.FillMenuGroupList(run);
}

// After the standard's last step.
void BuildFinishPage(WizardRun& run) {
  WizardState& st = run.state;
  WizardPage& page = run.page;
  // The caption is also a switch: StepBackNext commits only under "&Next >", so pressing Close
  // writes nothing. BuildStepPage sets the caption back.
  page.CmdBackNext[kNext].Caption = "&Close";
  WizardPage::ShowDiagPicture(page.ImageOption, "CoVyrIde", "CoVyrIde");
  page.Helper.Text = "The Wizard Has Finished";
  switch (st.Type) {
    case wtNewModule: page.labMessage.Caption = run.GetMessage("Wizard Finish"); break;
    case wtAddIn: page.labMessage.Caption = run.GetMessage("WizAddIn"); break;
    case wtModify: page.labMessage.Caption = run.GetMessage("WizModifFinis"); break;
    case wtVerify:
    case wtChangeRange: break;
  }
  if (st.Type == wtVerify && !st.VerifyResult && run.window.Hide) run.window.Hide();
  page.labMessage.Visible = true;
}

// A step of the standard: its channel's range list, which builds the page.
void BuildStepPage(WizardRun& run) {
  WizardState& st = run.state;
  WizardPage& page = run.page;
  Recordset& steps = *run.rs.StepRows;
  page.CmdBackNext[kBack].Enabled = true;
  page.CmdBackNext[kNext].Caption = "&Next >";
  const std::string ch = VarToStr(steps.Get("Ch"));
  // Runs once the inputs are left: with steps on A1, D1 and R1 it is called when R1 is built, not
  // at D1. The last argument is true for New Module and Modify.
  if (!StartsInput(ch) && st.PrevStepWasInput && run.services.VerifyEquation)
    run.services.VerifyEquation(run.Results(), st.ModuleName, st.Type == wtNewModule || st.Type == wtModify);
  ClearPage(run, 0);
  page.Helper.Text = st.AboutText;
  if (!run.routines.SelectRangeAndList) vb::Raise(vb::err::ObjectNotSet, "The wizard has no range lists");
  if (VerifyOrModify(st)) {
    const std::string notSet = ch + "NotSet";
    const std::string current = ResultsGetOrAdd(run.Results(), ch + "Type", notSet, st.ModuleName);
    // Must be taken before the range list is filled, because building the page overwrites the
    // channel's Type setting. KeepsRecordValue compares against this earlier type.
    st.StepType = current;
    // A channel that cannot be "not set" (the system settings) and whose
    // type the definition lacks is offered its own types, of which it takes
    // the first, as a new module does.
    if (current == notSet && !IsRangeType(run, notSet)) run.routines.SelectRangeAndList(run, "*", ch, "");
    else run.routines.SelectRangeAndList(run, "", ch, current);
  } else {
    st.StepType.clear();
    run.routines.SelectRangeAndList(run, VarToStr(steps.Get("Mg")), ch, "");
  }
  // Set last, since the equation check above needs the answer for the page before.
  st.PrevStepWasInput = steps.HasCurrent() && StartsInput(VarToStr(steps.Get("Ch")));
}

}  // namespace

// Example: the record held type T1. While the page shows T1, a setting that is not empty is kept;
// once the user picks T2, the range's values replace it. A missing or empty setting is filled in
// both cases.
bool KeepsRecordValue(WizardRun& run, const std::string& pageType, const std::string& key) {
  const WizardState& st = run.state;
  return VerifyOrModify(st) && !st.StepType.empty() && pageType == st.StepType &&
         !modVyrWiz::ResultsReadValue(run.Results(), key, "").empty();
}

// With neither back nor next the wizard starts over at step 1. The commit has to come before
// ClearPage, which wipes the lists and tags it reads.
void StepBackNext(WizardRun& run, bool back, bool next) {
  WizardState& st = run.state;
  WizardPage& page = run.page;
  const ScopedFlag stepping(run.Stepping);
  // Comes after the flag is set, so whatever runs during the yield finds Stepping on.
  if (run.window.Yield) run.window.Yield();
  const MenuKeys keys = MenuKeysOf(st.Type);

  if (next && page.CmdBackNext[kNext].Caption == "&Next >") {
    if (st.Step == 1 && !VerifyOrModify(st)) {
      Write(run, keys.main, EntryCode(page.ListOpt[0].Text()));
      Write(run, keys.detail, EntryCode(page.ListOpt[1].Text()));
      ApplyStandardDefaults(run);
    } else if (st.Step > 1) {
      CommitStepPage(run);
    }
  }
  if (!back && !next) {
    st.Step = 1;
    page.labMessage.Visible = false;
  }
  ClearPage(run, 0);
  // The subtraction is done in int, so Back on step 1 gives max(1, 0) and stays at 1 instead of
  // wrapping the byte.
  if (back) st.Step = static_cast<uint8_t>(std::max(1, st.Step - 1));
  if (next) ++st.Step;

  if (st.Step == 1) {
    if (VerifyOrModify(st)) BuildRunMenuPage(run);
    else BuildChoiceMenuPage(run, keys);
  } else {
    page.Layout = PageLayout::Range;
    if (!run.rs.StepRows) vb::Raise(vb::err::ObjectNotSet, "No standard's steps are open");
    // With rows for steps 2 to 6, Next on step 6 looks for 7, finds no match and shows the finish
    // page.
    if (run.rs.StepRows->RecordCount() > 0) run.rs.StepRows->FindFirst("Step = " + SqlNumber(st.Step));
    if (run.rs.StepRows->RecordCount() == 0 || run.rs.StepRows->NoMatch()) BuildFinishPage(run);
    else BuildStepPage(run);
  }
  if (st.ShowPageAtEnd) ShowPage(run);
  // Has to follow the building, which sets the colours it reads; ClearPage left Next disabled.
  UpdateNextButton(run);
}

// The current item's Std is opened like a range type, and its detail rows are written as settings,
// replacing earlier values. Without a current item or details nothing changes.
void ApplyStandardDefaults(WizardRun& run) {
  Recordset* items = run.rs.ItemRows.get();
  if (!items || items->RecordCount() == 0 || !items->HasCurrent()) return;
  const std::string standard = VarToStr(items->Get("Std"));
  std::unique_ptr<Recordset> details;
  if (!modVyrWiz::OpenRangeDetails(run.Store(), details, standard)) return;
  for (; !details->Eof(); details->MoveNext())
    Write(run, VarToStr(details->Get("Key")), VarToStr(details->Get("Value")));
  details->Close();
}

// fromList 1 spares list 0, so the range types and their selection survive while the page is
// rebuilt for another type. Fields and buttons are reset in both cases.
void ClearPage(WizardRun& run, int fromList) {
  WizardPage& page = run.page;
  run.state.HelperText.clear();
  for (int i = fromList; i < kLists; ++i) {
    Label& title = page.ListTitle[i];
    title.Visible = false;
    title.Enabled = false;
    title.Caption.clear();
    title.ForeColor = Colour::WindowText;
    page.ListOpt[i].ToolTipText.clear();
    page.cmdLookUp[i].ToolTipText.clear();
    page.ListOpt[i].Clear();
    page.ListOpt[i].Tag.clear();
    page.ListOpt[i].Visible = false;
    page.cmdLookUp[i].Visible = false;
    page.cmdLookUp[i].Enabled = false;
  }
  for (int i = 0; i < kFields; ++i) {
    page.labField[i].Visible = false;
    page.labField[i].Enabled = false;
    page.labField[i].Tag.clear();
    page.txtField[i].Visible = false;
    // Boxes are enabled again because a read-only row disables its box; whether a field is in use
    // is told by its label.
    page.txtField[i].Enabled = true;
  }
  for (int i = 0; i < kShifts; ++i) {
    page.CmdShift[i].Visible = false;
    page.CmdShift[i].Enabled = false;
    page.CmdShift[i].Caption = ">";
  }
  page.CmdBackNext[kNext].Enabled = false;
  page.CmdBackNext[kFinish].Visible = false;
  page.LabAlowableRange.Enabled = false;
  page.LabAlowableRange.Visible = false;
  page.ImageOption.Visible = false;
  page.ImageEnable.Visible = false;
  page.Helper.Visible = false;
  page.cmdCalToMeasurement.Visible = false;
}

void ShowPage(WizardRun& run) {
  WizardPage& page = run.page;
  bool shown = false;
  for (int i = 0; i < kLists; ++i) {
    if (page.ListTitle[i].Enabled) {
      page.ListTitle[i].Visible = true;
      page.ListOpt[i].Visible = true;
      shown = true;
    }
    if (page.cmdLookUp[i].Enabled) page.cmdLookUp[i].Visible = true;
  }
  for (int i = 0; i < kFields; ++i) {
    bool on = page.labField[i].Enabled;
    page.labField[i].Visible = on;
    page.txtField[i].Visible = on;
    shown = shown || on;
  }
  for (int i = 0; i < kShifts; ++i) page.CmdShift[i].Visible = page.CmdShift[i].Enabled;
  if (page.LabAlowableRange.Enabled) page.LabAlowableRange.Visible = true;
  // The message takes the place of controls: it shows only when no list and no field is in use.
  // Look-up and shift buttons do not count.
  page.labMessage.Visible = !shown;
  page.Helper.Visible = true;
}

bool AnyTitleRed(const WizardPage& page) {
  for (const Label& title : page.ListTitle)
    if (title.ForeColor == Colour::Red) return true;
  return false;
}

void UpdateNextButton(WizardRun& run) {
  WizardPage& page = run.page;
  bool blocked = AnyTitleRed(page);
  // Only enabled labels count, because ClearPage does not reset a field label's colour and an
  // unused one may still be red.
  for (const Label& label : page.labField)
    if (label.Enabled && label.ForeColor == Colour::Red) blocked = true;
  page.CmdBackNext[kNext].Enabled = !blocked;
  // Finish commits the page as Next does, so a failing page refuses both.
  page.CmdBackNext[kFinish].Enabled = !blocked;
  // ClearPage hides Finish at each step, so it is decided anew here, and only for Verify and
  // Modify.
  if ((run.state.Type == wtVerify || run.state.Type == wtModify) && page.CmdBackNext[kNext].Pressed())
    page.CmdBackNext[kFinish].Visible = true;
}

}  // namespace vyr::modWizShared
