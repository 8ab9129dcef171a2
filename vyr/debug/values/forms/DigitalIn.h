#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Digital Input Function" (data type 22): the pulse or digital input's
// function and flags.
#include <array>
#include <vector>

#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class DigitalIn : public ValueEditorForm {
  Q_OBJECT
 public:
  explicit DigitalIn(ValueEditorEnv& env);
  std::vector<QRadioButton*> optFunction;
  std::array<QCheckBox*, 4> chkOption{};

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);
};

}  // namespace vyr::debug::values
