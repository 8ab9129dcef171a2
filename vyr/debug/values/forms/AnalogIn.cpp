/*
 * Shows an analog input's setting byte as six check boxes and a group of rate buttons. Edit gives
 * RunEdit two functions: one decodes the value into the controls, the other gathers them into a
 * new coded value. The bit layout stays in SettingByte, so this window deals only in box and
 * button numbers.
 */
#include "vyr/debug/values/forms/AnalogIn.h"

#include <QCheckBox>
#include <QRadioButton>

#include "vyr/debug/values/SettingByte.h"

namespace vyr::debug::values {

namespace {

// Indexed by box number, not by bit; kAnalogInBoxBits makes that translation.
const char* const kOptions[6] = {"??", "??", "??", "ac Input", "Channel Enabled", "??"};

}  // namespace

AnalogIn::AnalogIn(ValueEditorEnv& env) : ValueEditorForm(env, "AnalogIn", "Configeration Of Analog Input", 8100, 3585) {
  PlaceMessage(120, 120, 6480, 1455);
  PlaceOk(6720, 120, 1215, 495);
  PlaceCancel(6720, 720, 1215, 495);
  // The button's position is the rate code, so the captions must stay in code order.
  optSamples = OptionFrame(this, "fraSamples", "a/d Sampling Rate;", "optSamples", {"50Hz", "60Hz", "1000Hz", "2500Hz"},
                           120, 1695, 2055, 1770);
  // Boxes 0 to 3 down the middle, 5 above 4 at the right.
  for (int i = 0; i < 4; ++i)
    chkOption[static_cast<size_t>(i)] = CheckBox(this, "chkOption", i, kOptions[i], 2400, 1815 + 420.0 * i, 2400);
  // Boxes 4 and 5 are placed by hand because their positions run against their numbers. Edit uses
  // all six pointers, so each must be set here.
  chkOption[5] = CheckBox(this, "chkOption", 5, kOptions[5], 5040, 1815, 2400);
  chkOption[4] = CheckBox(this, "chkOption", 4, kOptions[4], 5040, 2235, 2400);
}

bool AnalogIn::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<AnalogIn>(
      env, value, about, true,
      [&value](AnalogIn& w) {
        const AnalogInSetting s = DecodeAnalogIn(value);
        for (size_t i = 0; i < s.options.size(); ++i) w.chkOption[i]->setChecked(s.options[i]);
        Select(w.optSamples, s.samples);
      },
      [](AnalogIn& w) {
        AnalogInSetting s;
        for (size_t i = 0; i < s.options.size(); ++i) s.options[i] = w.chkOption[i]->isChecked();
        s.samples = Selected(w.optSamples);
        return EncodeAnalogIn(s);
      });
}

}  // namespace vyr::debug::values
