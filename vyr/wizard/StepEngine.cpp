#include "vyr/wizard/StepEngine.h"

namespace vyr::modWizShared {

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
  for (const Label& label : page.labField)
    if (label.Enabled && label.ForeColor == Colour::Red) blocked = true;
  page.CmdBackNext[kNext].Enabled = !blocked;
  if ((run.state.Type == wtVerify || run.state.Type == wtModify) && page.CmdBackNext[kNext].Pressed())
    page.CmdBackNext[kFinish].Visible = true;
}

}  // namespace vyr::modWizShared
