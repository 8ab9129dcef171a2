#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Configeration Of Analog Input" (data type 20): the analog input's flags
// and its a/d sampling rate.
#include <array>
#include <vector>

#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class AnalogIn : public ValueEditorForm {
  Q_OBJECT
 public:
  explicit AnalogIn(ValueEditorEnv& env);
  std::array<QCheckBox*, 6> chkOption{};
  std::vector<QRadioButton*> optSamples;

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);
};

}  // namespace vyr::debug::values
