/*
 * Finds the editor window for a data type code and runs it. One switch serves both the question
 * whether an editor exists and the call itself, so the two cannot disagree, and a new editor needs
 * just one more case there.
 */
#include "vyr/debug/values/forms/ValueEditors.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/debug/values/forms/AnalogIn.h"
#include "vyr/debug/values/forms/DebValue.h"
#include "vyr/debug/values/forms/DigitalIn.h"
#include "vyr/debug/values/forms/MuxConfig.h"
#include "vyr/debug/values/forms/OutputConfig.h"
#include "vyr/debug/values/forms/RelayConfig.h"
#include "vyr/debug/values/forms/RemoteControl.h"
#include "vyr/debug/values/forms/SetupFlags.h"
#include "vyr/debug/values/forms/WriteBinary.h"

namespace vyr::debug::values {

namespace {

using EditFn = bool (*)(ValueEditorEnv&, std::string&, const std::string&);

EditFn EditorOf(vb::Byte dt) {
  switch (dt) {
    case 14: return &WriteBinary::Edit;
    case 20: return &AnalogIn::Edit;
    case 22: return &DigitalIn::Edit;
    case 24: return &OutputConfig::Edit;
    case 26: return &RemoteControl::Edit;
    case 27: return &RelayConfig::Edit;
    case 28: return &DebValue::Edit28;
    case 31: return &MuxConfig::Edit;
    case 32: return &SetupFlags::Edit;
    default: return nullptr;
  }
}

}  // namespace

bool HasValueEditor(vb::Byte dt) { return EditorOf(dt) != nullptr; }

bool EditValue(ValueEditorEnv& env, vb::Byte dt, std::string& value, const std::string& about) {
  const EditFn edit = EditorOf(dt);
  // The null pointer has to be caught before the call below.
  if (!edit) vb::Raise(vb::err::InvalidProcedureCall);
  return edit(env, value, about);
}

// The function keeps its own copy of env, but that copy still holds a pointer and references. The
// owner, model, database, prompter and notifier must therefore outlive it.
std::function<bool(vb::Byte dt, std::string& value, const std::string& about)> ValueEditorsFor(ValueEditorEnv env) {
  return [env](vb::Byte dt, std::string& value, const std::string& about) mutable {
    return EditValue(env, dt, value, about);
  };
}

}  // namespace vyr::debug::values
