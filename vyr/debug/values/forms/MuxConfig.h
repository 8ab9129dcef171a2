#pragma once
// Logic: vyr/debug/values/SettingByte.h
// "Configeration Of MUX" (data type 31): the multiplexer code in
// hexadecimal, typed or looked up in MuxKeys.
#include "vyr/debug/values/forms/EntryForm.h"

namespace vyr::debug::values {

class MuxConfig : public EntryForm {
  Q_OBJECT
 public:
  explicit MuxConfig(ValueEditorEnv& env);
  QPushButton* cmdLookup = nullptr;

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);

 protected:
  EntryCheck Check(const std::string& text) const override { return CheckMuxCode(text); }

 private:
  void LookUp();
};

}  // namespace vyr::debug::values
