/*
 * Edits a threshold byte as a voltage in one entry box, relying on EntryForm to check the text.
 */
#include "vyr/debug/values/forms/DebValue.h"

#include <QLineEdit>

#include "platform/ui/Text.h"

namespace vyr::debug::values {

DebValue::DebValue(ValueEditorEnv& env) : EntryForm(env, "DebValue", "", 6495, 2670) {
  PlaceCancel(3960, 120, 1095, 495);
  PlaceOk(5175, 120, 1095, 495);
  PlaceMessage(120, 735, 6255, 1815);
}

bool DebValue::Edit28(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<DebValue>(
      env, value, about, false,
      [&value](DebValue& w) {
        w.setWindowTitle(QStringLiteral("Digital Input Threashold"));
        // Coded below runs the check again on the box's text, so the byte comes from what is
        // typed, not from the old value.
        w.txtIn->setText(platform::ui::ToQt(ThresholdText(value)));
      },
      [](DebValue& w) { return w.Coded(); });
}

}  // namespace vyr::debug::values
