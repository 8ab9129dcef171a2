/*
 * Edits a relay's source and operation as two groups of buttons. The operations come from the
 * model, so their number sets both the window's layout and the range the decoder accepts.
 */
#include "vyr/debug/values/forms/RelayConfig.h"

#include <QRadioButton>
#include <algorithm>

#include "vyr/debug/values/SettingByte.h"

namespace vyr::debug::values {

namespace {

// The operation frame grows with the model's options: eight fill 3690
// twips.
constexpr double kOperationPitch = 375;
// Comes to 690 twips, the part of the frame's height that does not depend on the number of
// options.
constexpr double kOperationFrameBase = 3690 - 8 * kOperationPitch;

}  // namespace

RelayConfig::RelayConfig(ValueEditorEnv& env) : ValueEditorForm(env, "RelayConfig", "Relay Configeration", 6690, 5370) {
  const std::vector<std::string>& operations = env.model.relayOperationCaptions;
  const double operationHeight = kOperationFrameBase + kOperationPitch * static_cast<double>(operations.size());
  constexpr double kSourceHeight = 3930;
  optOS = OptionFrame(this, "fraSource", "Source or signal for Relay", "optOS", SourceCaptions("Disabled"), 120, 120,
                      2295, kSourceHeight);
  optOutPut = OptionFrame(this, "fraOperation", "Set Operation of Relay", "optOutPut", operations, 2535, 120, 2640,
                          operationHeight);
  // The message goes below the taller frame. Eight options (3690) leave the source frame the
  // taller, so the top is 4170 and the height 1080; nine (4065) move it to 4305 and 945. At most
  // eleven options leave it a positive height.
  const double messageTop = 120 + std::max(kSourceHeight, operationHeight) + 120;
  PlaceMessage(120, messageTop, 6450, 5370 - 120 - messageTop);
  PlaceOk(5355, 120, 1215, 495);
  PlaceCancel(5355, 720, 1215, 495);
}

bool RelayConfig::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<RelayConfig>(
      env, value, about, false,
      [&value](RelayConfig& w) {
        // The count comes from the buttons actually made, so an operation code without a button
        // falls on the last one: with eight options, "?9" selects "Disabled" and button 7.
        const RelaySetting s = DecodeRelayConfig(value, static_cast<int>(w.optOutPut.size()));
        Select(w.optOS, s.source);
        Select(w.optOutPut, s.operation);
      },
      [](RelayConfig& w) { return EncodeRelayConfig({Selected(w.optOS), Selected(w.optOutPut)}); });
}

}  // namespace vyr::debug::values
