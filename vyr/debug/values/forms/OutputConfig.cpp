/*
 * Edits an output's source and type as two groups of buttons, whose positions are the codes that
 * SettingByte decodes and encodes.
 */
#include "vyr/debug/values/forms/OutputConfig.h"

#include <QRadioButton>

#include "vyr/debug/values/SettingByte.h"

namespace vyr::debug::values {

OutputConfig::OutputConfig(ValueEditorEnv& env) : ValueEditorForm(env, "OutputConfig", "Output Configeration", 6090, 4395) {
  optOS = OptionFrame(this, "fraSource", "Output Source", "optOS", SourceCaptions("Out of Range"), 120, 120, 2175, 4155);
  // "Out Of Range" must stay seventh, at index 6, to match kOutputTypeOutOfRange.
  optOutPut = OptionFrame(this, "fraType", "Type of Output:", "optOutPut",
                          {"Current Output", "Voltage Output", "High Frequency", "PWM Output", "Pulse Output",
                           "Low Frequency", "Out Of Range"},
                          2415, 120, 2175, 2655);
  PlaceMessage(2415, 2895, 2175, 1380);
  PlaceOk(4710, 120, 1215, 495);
  PlaceCancel(4710, 720, 1215, 495);
}

bool OutputConfig::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<OutputConfig>(
      env, value, about, false,
      [&value](OutputConfig& w) {
        const OutputSetting s = DecodeOutputConfig(value);
        Select(w.optOS, s.source);
        // Reading back needs the old value as well, because an out-of-range source is copied from
        // it. value must therefore still hold the loaded text then: "A2" with only the type
        // changed to 1 becomes "A1".
        Select(w.optOutPut, s.type);
      },
      [&value](OutputConfig& w) { return EncodeOutputConfig({Selected(w.optOS), Selected(w.optOutPut)}, value); });
}

}  // namespace vyr::debug::values
