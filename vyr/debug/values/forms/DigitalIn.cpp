/*
 * Shows a digital input's setting byte as one function button and four check boxes. Edit decodes
 * the value into them and later encodes their state, both through SettingByte, which owns the bit
 * layout.
 */
#include "vyr/debug/values/forms/DigitalIn.h"

#include <QCheckBox>
#include <QRadioButton>

#include "vyr/debug/values/SettingByte.h"

namespace vyr::debug::values {

namespace {

// Caption i labels the flag in bit i + 4, so "Channel enabled" is bit 5.
const char* const kOptions[4] = {"not used ", "Channel enabled", "Edge or level trigger",
                                 "high / positive or low /negative active state"};

}  // namespace

DigitalIn::DigitalIn(ValueEditorEnv& env) : ValueEditorForm(env, "DigitalIn", "Digital Input Function", 8100, 3615) {
  // A button's position is its function code, from 0 to 8. "Counter" must stay at
  // kCounterFunction, since DecodeDigitalIn turns higher codes into that number.
  optFunction = OptionFrame(this, "fraFunction", "Input Function;", "optFunction",
                            {"??", "Frequency", "Period", "Phase", "Hold", "Tare", "Reset", "Enable Input", "Counter"},
                            120, 120, 2535, 3375);
  for (int i = 0; i < 4; ++i)
    chkOption[static_cast<size_t>(i)] = CheckBox(this, "chkOption", i, kOptions[i], 2820, 180 + 375.0 * i, 3780);
  PlaceMessage(2820, 1800, 3780, 1695);
  PlaceOk(6720, 120, 1215, 495);
  PlaceCancel(6720, 720, 1215, 495);
}

bool DigitalIn::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<DigitalIn>(
      env, value, about, true,
      [&value](DigitalIn& w) {
        const DigitalInSetting s = DecodeDigitalIn(value);
        Select(w.optFunction, s.function);
        for (size_t i = 0; i < s.options.size(); ++i) w.chkOption[i]->setChecked(s.options[i]);
      },
      [](DigitalIn& w) {
        DigitalInSetting s;
        // "Frequency" with only "Channel enabled" ticked reads as function 1 and options[1], which
        // encodes to 33.
        s.function = Selected(w.optFunction);
        for (size_t i = 0; i < s.options.size(); ++i) s.options[i] = w.chkOption[i]->isChecked();
        return EncodeDigitalIn(s);
      });
}

}  // namespace vyr::debug::values
