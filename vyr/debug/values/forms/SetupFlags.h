#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Setup Flags": the system set-up flags (data type 32), one box a bit.
#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

class SetupFlags : public FlagsForm {
  Q_OBJECT
 public:
  explicit SetupFlags(ValueEditorEnv& env);

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
    return EditFlags<SetupFlags>(env, value, about);
  }
};

}  // namespace vyr::debug::values
