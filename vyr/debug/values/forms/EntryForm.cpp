#include "vyr/debug/values/forms/EntryForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Text.h"

namespace vyr::debug::values {

EntryForm::EntryForm(ValueEditorEnv& env, const char* formName, const char* caption, double width, double height)
    : ValueEditorForm(env, formName, caption, width, height) {
  txtIn = EntryBox(this, 120, 120, 2655);
  txtIn->installEventFilter(this);
  setTabOrder(txtIn, OK);
}

void EntryForm::showEvent(QShowEvent* event) {
  // The window opens with the focus in the box.
  txtIn->setFocus();
  ValueEditorForm::showEvent(event);
}

bool EntryForm::TestResult(bool lostFocus) {
  if (checking_) return false;
  const EntryCheck check = Check(platform::ui::FromQt(txtIn->text()));
  if (check.ok) return true;
  checking_ = true;
  if (lostFocus) env_.notifier.Beep();
  env_.prompter.MsgBox(check.message, platform::ui::vbCritical, check.title);
  checking_ = false;
  txtIn->setFocus();
  return false;
}

std::string EntryForm::Coded() { return Check(platform::ui::FromQt(txtIn->text())).coded; }

bool EntryForm::CanAccept() {
  checkPending_ = false;
  return TestResult(false);
}

bool EntryForm::PendingCheckPassed() {
  if (!checkPending_) return true;
  checkPending_ = false;
  return TestResult(true);
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtIn && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window (a box, the window closing) takes the focus: the user
    // did not leave the box. Nor is a move to Cancel checked.
    const bool leftWithinWindow = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (leftWithinWindow && isVisible() && !checking_ && QApplication::focusWidget() != cmdCancel) {
      // Told once the focus has moved, not inside the move.
      checkPending_ = true;
      QTimer::singleShot(0, this, [this] {
        if (isVisible()) PendingCheckPassed();
        checkPending_ = false;
      });
    }
  }
  return ValueEditorForm::eventFilter(watched, event);
}

}  // namespace vyr::debug::values
