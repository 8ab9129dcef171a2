#pragma once
// An editor of one entry box txtIn whose text is checked (TestResult) when
// the box loses the focus and when OK is pressed: a bad entry is told in a
// critical box and the focus goes back into the box. Moving to Cancel does
// not check: the user is leaving.
#include "vyr/debug/values/SettingByte.h"
#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class EntryForm : public ValueEditorForm {
  Q_OBJECT
 public:
  QLineEdit* txtIn = nullptr;

  // The check of txtIn's text; told (with a beep when the box lost the
  // focus) when it fails.
  bool TestResult(bool lostFocus = false);
  // txtIn's text as the coded value (after a passed check).
  std::string Coded();

 protected:
  EntryForm(ValueEditorEnv& env, const char* formName, const char* caption, double width, double height);
  virtual EntryCheck Check(const std::string& text) const = 0;
  bool CanAccept() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A lost-focus check that is due runs first; false when it failed.
  bool PendingCheckPassed();

 private:
  bool checkPending_ = false;
  bool checking_ = false;
};

}  // namespace vyr::debug::values
