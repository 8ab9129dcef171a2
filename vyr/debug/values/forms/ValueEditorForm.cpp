/*
 * Builds the dialog base the value editors derive from, and the small helpers that make and read
 * their controls. A derived constructor places the shared controls, RunEdit then decodes the value
 * into the form, and ShowModalOverOwner runs it. The form is encoded back after that returns true.
 * The outcome travels in accepted_, which PressOk sets and reject clears, and not in the result of
 * exec.
 */
#include "vyr/debug/values/forms/ValueEditorForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/editors/forms/FormBits.h"

namespace vyr::debug::values {

using platform::ui::OldFont;
using platform::ui::PlaceTwips;

namespace {

constexpr double kFrameCaption = 390;  // the caption line of a frame, and its border
constexpr double kRowHeight = 285;

}  // namespace

// The sizes given to Message here are placeholders, and the two buttons get no place at all. A
// derived constructor has to call PlaceMessage, PlaceOk and PlaceCancel.
ValueEditorForm::ValueEditorForm(ValueEditorEnv& env, const char* formName, const char* caption, double width,
                                 double height)
    : QDialog(env.owner), env_(env) {
  setObjectName(QString::fromLatin1(formName));
  setWindowTitle(QString::fromLatin1(caption));
  setFont(OldFont("MS Sans Serif", 8.25));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::FixSizeTwips(this, width, height);
  Message = platform::ui::NewTextBox(this, "Message", true, 0, 0, 100, 100);
  Message->setFont(OldFont("Arial", 11.25));
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setFont(OldFont("Arial", 9.75));
  // Makes Enter press OK while the focus is in a control that does not use the key itself.
  OK->setDefault(true);
  connect(OK, &QPushButton::clicked, this, &ValueEditorForm::PressOk);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setFont(OldFont("Arial", 9.75));
  // Without this, Cancel would become the default button when it gets the focus, and Enter would
  // then discard the edit.
  cmdCancel->setAutoDefault(false);
  connect(cmdCancel, &QPushButton::clicked, this, &ValueEditorForm::reject);
}

void ValueEditorForm::PlaceMessage(double left, double top, double width, double height) {
  PlaceTwips(Message, left, top, width, height);
}
void ValueEditorForm::PlaceOk(double left, double top, double width, double height) {
  PlaceTwips(OK, left, top, width, height);
}
void ValueEditorForm::PlaceCancel(double left, double top, double width, double height) {
  PlaceTwips(cmdCancel, left, top, width, height);
}

// A failing CanAccept leaves the window open with its entries kept and accepted_ unchanged, so the
// user can correct the entry and press OK again.
void ValueEditorForm::PressOk() {
  if (!CanAccept()) return;
  accepted_ = true;
  QDialog::accept();
}

// Overrides the QDialog virtual, so Escape and closing the window end here as well as the Cancel
// button.
void ValueEditorForm::reject() {
  accepted_ = false;
  QDialog::reject();
}

// Blocks until the window is closed. The form is still alive afterwards because RunEdit holds it
// on its stack, which lets the caller read the controls. A null owner is allowed and just skips
// the activation.
bool ShowModalOverOwner(ValueEditorEnv& env, ValueEditorForm& form, const std::string& about) {
  form.Message->setPlainText(platform::ui::ToQtLines(about));
  form.exec();
  if (env.owner) env.owner->activateWindow();
  return form.Accepted();
}

FlagsForm::FlagsForm(ValueEditorEnv& env, const char* formName, const char* caption,
                     const std::array<const char*, 8>& captions)
    : ValueEditorForm(env, formName, caption, 7170, 3285) {
  PlaceMessage(120, 120, 5655, 1215);
  PlaceOk(5895, 120, 1155, 495);
  PlaceCancel(5895, 720, 1155, 495);
  // The column comes from i < 4 and the row from i % 4: box 5 stands at left 3600 and top 1455 +
  // 420 = 1875, beside box 1.
  for (int i = 0; i < 8; ++i)
    chkOption[static_cast<size_t>(i)] =
        CheckBox(this, "chkOption", i, captions[static_cast<size_t>(i)], i < 4 ? 120 : 3600, 1455 + 420.0 * (i % 4), 3400);
}

void FlagsForm::SetFlags(const FlagsSetting& flags) {
  for (size_t i = 0; i < flags.size(); ++i) chkOption[i]->setChecked(flags[i]);
}

FlagsSetting FlagsForm::Flags() const {
  FlagsSetting flags{};
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = chkOption[i]->isChecked();
  return flags;
}

std::vector<QRadioButton*> OptionFrame(QWidget* parent, const char* frameName, const char* caption,
                                       const char* buttonName, const std::vector<std::string>& captions,
                                       double left, double top, double width, double height) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QString::fromLatin1(frameName));
  PlaceTwips(frame, left, top, width, height);
  std::vector<QRadioButton*> buttons;
  // What is left below the caption line, less a margin of 60, is shared evenly. A frame 3750 high
  // with 11 captions gives (3750 - 390 - 60) / 11 = 300 a row. The pitch must not fall below
  // kRowHeight, or the rows overlap.
  const double pitch = (height - kFrameCaption - 60) / static_cast<double>(captions.size());
  for (size_t i = 0; i < captions.size(); ++i) {
    // The frame is the parent because Qt makes radio buttons exclusive among siblings, so two
    // frames in one window keep separate selections.
    auto* b = new QRadioButton(platform::ui::ToQt(captions[i]), frame);
    b->setObjectName(editors::Indexed(buttonName, static_cast<int>(i)));
    PlaceTwips(b, 120, kFrameCaption + pitch * static_cast<double>(i), width - 180, kRowHeight);
    buttons.push_back(b);
  }
  return buttons;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, int index, const char* caption, double left, double top,
                    double width) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(editors::Indexed(name, index));
  PlaceTwips(box, left, top, width, kRowHeight);
  return box;
}

int Selected(const std::vector<QRadioButton*>& buttons) {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

// The index must be that of an existing button: at() throws std::out_of_range otherwise, also for
// the -1 that Selected gives when no button is checked.
void Select(const std::vector<QRadioButton*>& buttons, int index) {
  buttons.at(static_cast<size_t>(index))->setChecked(true);
}

// The ten fixed sources take indexes 0 to 9 and last takes 10. The order matters, since Selected
// and Select work by position.
std::vector<std::string> SourceCaptions(const char* last) {
  return {"Analog Input 1", "Analog Input 2", "Digital Input 1", "Digital Input 2", "Memory m4", "Memory m5",
          "Memory m6",      "Memory m7",      "Memory m8",       "Memory m9",       last};
}

QLineEdit* EntryBox(QWidget* parent, double left, double top, double width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("txtIn"));
  box->setMaxLength(10);
  PlaceTwips(box, left, top, width, 375);
  return box;
}

}  // namespace vyr::debug::values
