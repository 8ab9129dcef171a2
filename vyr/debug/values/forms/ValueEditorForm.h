#pragma once
// What every value editor window shares: the about text in Message, OK
// and Cancel (Enter and Escape), a fixed frame without a control menu, the
// accepted flag, and the run of one edit (window made, filled from the
// coded value, shown modally over the main window, the new coded value
// built on OK, window gone). Also the option frames and check boxes the
// setting-byte editors are made of.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"
#include "vyr/debug/values/SettingByte.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vyr::debug::values {

// What the editors need of the program.
struct ValueEditorEnv {
  QWidget* owner;  // the main window: owner of the modal window, focus after it
  const Model& model;
  platform::db::Database& db;
  platform::ui::Prompter& prompter;
  UserNotifier& notifier;  // the beep
};

class ValueEditorForm : public QDialog {
  Q_OBJECT
 public:
  QPlainTextEdit* Message = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* cmdCancel = nullptr;

  bool Accepted() const { return accepted_; }
  // Escape and Cancel.
  void reject() override;

 protected:
  // sizes in twips
  ValueEditorForm(ValueEditorEnv& env, const char* formName, const char* caption, double width, double height);
  void PlaceMessage(double left, double top, double width, double height);
  void PlaceOk(double left, double top, double width, double height);
  void PlaceCancel(double left, double top, double width, double height);
  // OK accepts only when this passes (the entry-box editors check first).
  virtual bool CanAccept() { return true; }

  ValueEditorEnv& env_;

 private:
  void PressOk();
  bool accepted_ = false;
};

// Eight check boxes chkOption(0) to (7), one flag each: Message across the
// top left, OK above Cancel at the right, bits 0 to 3 down the left below,
// 4 to 7 down the right.
class FlagsForm : public ValueEditorForm {
  Q_OBJECT
 public:
  std::array<QCheckBox*, 8> chkOption{};
  void SetFlags(const FlagsSetting& flags);
  FlagsSetting Flags() const;

 protected:
  FlagsForm(ValueEditorEnv& env, const char* formName, const char* caption, const std::array<const char*, 8>& captions);
};

// An option frame: buttons name(0) .. name(n-1), one row each from the
// top; rows fill the frame below its caption.
std::vector<QRadioButton*> OptionFrame(QWidget* parent, const char* frameName, const char* caption,
                                       const char* buttonName, const std::vector<std::string>& captions,
                                       double left, double top, double width, double height);
// A check box name(index), placed in twips.
QCheckBox* CheckBox(QWidget* parent, const char* name, int index, const char* caption, double left, double top,
                    double width);
// The index of the selected button (-1 when none is).
int Selected(const std::vector<QRadioButton*>& buttons);
void Select(const std::vector<QRadioButton*>& buttons, int index);
// The ten sources of the output and relay editors, then last.
std::vector<std::string> SourceCaptions(const char* last);
// An entry box txtIn of at most 10 characters.
QLineEdit* EntryBox(QWidget* parent, double left, double top, double width);

// One edit under the editors' contract: Form(env) made, decode(form) fills
// it, shown modally, and on OK value := encode(form). A run-time error while
// encoding is told in a critical box and the edit fails when
// catchesBuildErrors; otherwise it goes to the caller.
bool ShowModalOverOwner(ValueEditorEnv& env, ValueEditorForm& form, const std::string& about);

template <class Form>
bool RunEdit(ValueEditorEnv& env, std::string& value, const std::string& about, bool catchesBuildErrors,
             const std::function<void(Form&)>& decode, const std::function<std::string(Form&)>& encode) {
  Form form(env);
  decode(form);
  if (!ShowModalOverOwner(env, form, about)) return false;
  if (!catchesBuildErrors) {
    value = encode(form);
    return true;
  }
  try {
    value = encode(form);
    return true;
  } catch (const vb::RuntimeError& e) {
    env.prompter.MsgBox(e.Description(), platform::ui::vbCritical);
    return false;
  }
}

template <class Form>
bool EditFlags(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<Form>(
      env, value, about, true, [&value](Form& w) { w.SetFlags(DecodeFlags(value)); },
      [](Form& w) { return EncodeFlags(w.Flags()); });
}

}  // namespace vyr::debug::values
