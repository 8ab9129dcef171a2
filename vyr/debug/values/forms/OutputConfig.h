#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Output Configeration" (data type 24): the output's source and type, two
// decimal digits.
#include <vector>

#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class OutputConfig : public ValueEditorForm {
  Q_OBJECT
 public:
  explicit OutputConfig(ValueEditorEnv& env);
  std::vector<QRadioButton*> optOS;
  std::vector<QRadioButton*> optOutPut;

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);
};

}  // namespace vyr::debug::values
