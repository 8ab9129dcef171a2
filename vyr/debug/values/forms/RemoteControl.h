#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Remotely Control Outputs": remote switching of the relays and the analog output (data type 26), one box a bit.
#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class RemoteControl : public FlagsForm {
  Q_OBJECT
 public:
  explicit RemoteControl(ValueEditorEnv& env);

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
    return EditFlags<RemoteControl>(env, value, about);
  }
};

}  // namespace vyr::debug::values
