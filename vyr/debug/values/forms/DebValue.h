#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Digital Input Threashold" (data type 28): the digital input's threshold
// voltage, 0 to 22.95 V, typed in volts.
#include "vyr/debug/values/forms/EntryForm.h"

namespace vyr::debug::values {

class DebValue : public EntryForm {
  Q_OBJECT
 public:
  explicit DebValue(ValueEditorEnv& env);

  // This editor's Edit.
  static bool Edit28(ValueEditorEnv& env, std::string& value, const std::string& about);

 protected:
  EntryCheck Check(const std::string& text) const override { return CheckThreshold(text); }
};

}  // namespace vyr::debug::values
