#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Relay Configeration" (data type 27): the relay's source and operation,
// two characters; the operations are the model's.
#include <vector>

#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class RelayConfig : public ValueEditorForm {
  Q_OBJECT
 public:
  explicit RelayConfig(ValueEditorEnv& env);
  std::vector<QRadioButton*> optOS;
  std::vector<QRadioButton*> optOutPut;

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);
};

}  // namespace vyr::debug::values
