/*
 * Models the wizard window's controls as plain objects that raise events the way Visual Basic
 * controls do, also when code changes them. The constructor ties each control to the page's On
 * handlers, which are looked up when the event occurs, so they can be assigned later and a missing
 * one is skipped. The remaining functions look after pictures, tool tips, copying between fields
 * and the "description, tab, code" form of list entries.
 */
#include "vyr/wizard/WizardPage.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/ScopedFlag.h"

namespace vyr::modWizShared {

namespace {
constexpr int32_t kInvalidPropertyValue = 380;
}

void ListBox::RemoveItem(int j) {
  // Keeps the selection on the same entry: with index 3 selected, removing 1 makes it 2, removing
  // 3 makes it -1, and removing 4 changes nothing. No click is raised.
  if (j < 0 || j >= ListCount()) vb::Raise(vb::err::InvalidProcedureCall);
  items_.erase(items_.begin() + j);
  if (index_ == j) index_ = -1;
  else if (index_ > j) --index_;
}

void ListBox::Clear() {
  items_.clear();
  index_ = -1;
}

std::string ListBox::List(int j) const {
  // A bad index gives empty text instead of an error, so index -1, nothing selected, can be read.
  if (j < 0 || j >= ListCount()) return {};
  return items_[static_cast<size_t>(j)];
}

void ListBox::SetListIndex(int j) {
  // -1 is allowed and deselects. The click is raised even if the index does not change.
  if (j < -1 || j >= ListCount()) vb::Raise(kInvalidPropertyValue, "Invalid property value");
  index_ = j;
  if (click_) click_();
}

void TextBox::SetText(const std::string& text) {
  // Equal text raises no change event; new text is stored first, so the handler already reads it.
  if (text == text_) return;
  text_ = text;
  if (change_) change_();
}

void Button::Press() {
  if (!Enabled) return;
  // Marks the button as pressed for the length of the click and resets it even if the handler
  // throws.
  const ScopedFlag pressed(pressed_);
  if (click_) click_();
}

WizardPage::WizardPage() {
  // The callbacks hold this page's address, so the page must stay where it was built.
  for (int m = 0; m < kLists; ++m) {
    ListOpt[m].click_ = [this, m] { if (On.ListOpt_Click) On.ListOpt_Click(m); };
    cmdLookUp[m].click_ = [this, m] { if (On.cmdLookUp_Click) On.cmdLookUp_Click(m); };
    cmdLookUp[m].Caption = m == 0 ? "&r" : "&s";
  }
  for (int n = 0; n < kFields; ++n)
    txtField[n].change_ = [this, n] { if (On.txtField_Change) On.txtField_Change(n); };
  labField[0].Caption = "Min";
  labField[1].Caption = "Max";
  labField[7].Caption = "Min";
  for (int d = 0; d < kShifts; ++d) {
    CmdShift[d].click_ = [this, d] { if (On.CmdShift_Click) On.CmdShift_Click(d); };
    // The caption is also the copy direction that ShiftCopy reads.
    CmdShift[d].Caption = ">";
  }
  for (int i = 0; i < 3; ++i)
    CmdBackNext[i].click_ = [this, i] { if (On.CmdBackNext_Click) On.CmdBackNext_Click(i); };
  CmdBackNext[kBack].Caption = "< &Back";
  CmdBackNext[kNext].Caption = "&Next >";
  CmdBackNext[kNext].Enabled = false;
  CmdBackNext[kFinish].Caption = "&Finish >";
  cmdCalToMeasurement.Caption = "Cal to Measurements";
  cmdCalToMeasurement.Visible = false;
  cmdCalToMeasurement.click_ = [this] { if (On.cmdCalToMeasurement_Click) On.cmdCalToMeasurement_Click(); };
}

void WizardPage::ShowDiagPicture(Picture& picture, const std::string& tag, const std::string& key) {
  picture.Visible = true;
  picture.Key = key;
  // Drops the overlay of the picture shown before.
  picture.Overlay.clear();
  picture.Tag = tag;
}

void WizardPage::ShowDiagOverlay(Picture& picture, const std::string& key1, const std::string& key2) {
  // Both keys are needed; with either empty the picture stays as it was.
  if (key1.empty() || key2.empty()) return;
  picture.Key = key1;
  picture.Overlay = key2;
}

void WizardPage::ClearPicture(Picture& picture) {
  picture.Key.clear();
  picture.Overlay.clear();
}

void WizardPage::labField_MouseMove(int n) { labField.at(n).ToolTipText = labField.at(n).Caption; }

void WizardPage::ListOpt_MouseMove(int m) {
  ListBox& list = ListOpt.at(m);
  const std::string& tip = list.ToolTipText;
  const std::string kSelected = "selected";
  // Only an empty tip or one ending in "selected" is replaced; other tips stay. The length test
  // keeps the subtraction from wrapping below zero.
  bool ours = tip.empty() || (tip.size() >= kSelected.size() &&
                              tip.compare(tip.size() - kSelected.size(), kSelected.size(), kSelected) == 0);
  if (!ours) return;
  std::string entry = tipsTrimmed ? COMON::SplitTrimmed(list.Text(), "\t", true) : COMON::SplitText(list.Text(), "\t", true);
  list.ToolTipText = entry.empty() ? "Nothing selected" : entry + " selected";
}

void WizardPage::ShiftCopy(int d) {
  // Field d pairs with field d + 5: for d = 1, ">" copies field 1 to 6, any other caption 6 to 1.
  if (CmdShift.at(d).Caption == ">") txtField.at(d + 5).SetText(txtField.at(d).Text());
  else txtField.at(d).SetText(txtField.at(d + 5).Text());
}

std::string EntryCode(const std::string& entry) {
  std::string code = COMON::SplitTrimmed(entry, "\t", false);
  // Strips blanks at both ends: "  Ab " gives first 2, last 3 and so two characters, "Ab". A blank
  // code becomes empty.
  auto first = code.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return code.substr(first, code.find_last_not_of(' ') - first + 1);
}

std::string EntryDescription(const std::string& entry) {
  auto tab = entry.find('\t');
  // Without a tab the whole entry is the description.
  return tab == std::string::npos ? entry : entry.substr(0, tab);
}

}  // namespace vyr::modWizShared
