/*
 * Shows one coded value of eight characters in six readings and lets the user replace it through a
 * field dialog. The value lives in current_: Edit fills it, UpDateDisplay derives the labels from
 * it, and EditData overwrites it once an entry has been converted. OK then hands current_ back as
 * it stands, so entries are checked in EditData and not when the window closes.
 */
#include "vyr/debug/values/forms/WriteBinary.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/debug/values/RawValue.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/FormBits.h"

namespace vyr::debug::values {

using platform::ui::PlaceTwips;

namespace {

// The order must match that of RawReadings and of the RawRow values, because head, result and
// reading of a row share one index.
const char* const kHeads[6] = {"Integer (1):", "Integer (2):", "Long Integer:", "Float:", "No Conversion:", "String:"};
const char* const kCaption = "Write Binary Data";

}  // namespace

WriteBinary::WriteBinary(ValueEditorEnv& env) : ValueEditorForm(env, "WriteBinary", kCaption, 7755, 4140) {
  frmControls = new QGroupBox(QStringLiteral("Coded Data"), this);
  frmControls->setObjectName(editors::Indexed("frmControls", 1));
  PlaceTwips(frmControls, 120, 120, 6135, 2775);
  for (int i = 0; i < 6; ++i) {
    const double top = 360 + 390.0 * i;
    auto* head = new QLabel(QString::fromLatin1(kHeads[i]), frmControls);
    head->setObjectName(editors::Indexed("LabHead", i));
    PlaceTwips(head, 120, top, 1335, 285);
    auto* result = new QLabel(frmControls);
    result->setObjectName(editors::Indexed("LabResult", i));
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceTwips(result, 1515, top, 2295, 285);
    LabHead[static_cast<size_t>(i)] = head;
    LabResult[static_cast<size_t>(i)] = result;
  }
  cmdChange = new QPushButton(QStringLiteral("Edit Data"), frmControls);
  cmdChange->setObjectName(QStringLiteral("cmdChange"));
  cmdChange->setAutoDefault(false);
  PlaceTwips(cmdChange, 4680, 300, 1335, 375);
  connect(cmdChange, &QPushButton::clicked, this, &WriteBinary::EditData);
  const char* options[5] = {"Two Integers (Hex)", "Long Integer (Hex)", "Float", "No Conversion", "Coded String"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(options[i]), frmControls);
    b->setObjectName(editors::Indexed("OptDataType", i));
    PlaceTwips(b, 3960, 840 + 375.0 * i, 2055, 285);
    OptDataType.push_back(b);
  }
  // Preselects an entry type, so that Edit Data can be pressed at once.
  OptDataType[CodedString]->setChecked(true);
  PlaceOk(6435, 120, 1215, 495);
  PlaceCancel(6435, 720, 1215, 495);
  PlaceMessage(120, 3015, 7515, 1005);
}

// Call this after each change of current_, as the labels do not follow it by themselves.
// RawReadings has to yield at least six texts, one for each label.
void WriteBinary::UpDateDisplay() {
  const std::vector<std::string> readings = RawReadings(current_);
  for (size_t i = 0; i < LabResult.size(); ++i) LabResult[i]->setText(platform::ui::ToQt(readings[i]));
}

void WriteBinary::EditData() {
  const int selected = Selected(OptDataType);
  // Selected gives -1 when no button is checked, and the coded string is used then.
  const auto option = static_cast<RawEntry>(selected < 0 ? CodedString : selected);
  const RawEntryForm form = RawEntryFormOf(option);
  // The readings as shown are the texts the user starts from (the string
  // reading as its characters).
  const std::vector<std::string> readings = RawReadings(current_);
  std::vector<std::string> captions, values;
  for (RawRow row : form.rows) {
    captions.push_back(platform::ui::FromQt(LabHead[row]->text()));
    values.push_back(readings[row]);
  }
  // Runs until an entry converts or the user gives up. Since values is filled before the loop, a
  // retry does not reset it to the readings. Cancel in the field dialog or in the error box leaves
  // current_ and the labels as they were.
  for (;;) {
    if (!editors::FldsEdit(this, form.message, values, captions, form.lengths, kCaption)) return;
    std::string failure;
    if (const auto value = RawEntryValue(option, values, failure)) {
      current_ = *value;
      UpDateDisplay();
      return;
    }
    if (env_.prompter.MsgBox(failure, platform::ui::vbCritical | platform::ui::vbOKCancel) != platform::ui::vbOK)
      return;
  }
}

bool WriteBinary::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<WriteBinary>(
      env, value, about, false,
      [&value](WriteBinary& w) {
        // Brings the value to exactly eight characters: "12AB" becomes "12AB0000", an empty value
        // becomes eight zeros, and a longer one loses its tail. Pressing OK without an edit
        // returns this padded form, while Cancel leaves the caller's value alone.
        w.current_ = (value + std::string(8, '0')).substr(0, 8);
        w.UpDateDisplay();
      },
      [](WriteBinary& w) { return w.current_; });
}

}  // namespace vyr::debug::values
