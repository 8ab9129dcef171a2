#pragma once
// The value editor of each data type that has one: WriteBinary for a raw
// four-byte word (14), the setting-byte editors for 20, 22, 24, 26, 27,
// 28, 31 and 32. The editing by data type opens them through this.
#include <functional>
#include <string>

#include "platform/vb/Value.h"
#include "vyr/debug/values/forms/ValueEditorForm.h"

namespace vyr::debug::values {

// Whether dt has an editor window.
bool HasValueEditor(vb::Byte dt);
// The editor of dt on value (the editor value) and about; True after OK
// with value the new coded value. A code without an editor is error 5.
bool EditValue(ValueEditorEnv& env, vb::Byte dt, std::string& value, const std::string& about);
// EditValue over env, as the editing by data type takes it.
std::function<bool(vb::Byte dt, std::string& value, const std::string& about)> ValueEditorsFor(ValueEditorEnv env);

}  // namespace vyr::debug::values
