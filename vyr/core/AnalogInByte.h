#pragma once
// The analog input's configuration byte as the module holds it: the a/d
// rate code in bits 7 and 6, "Channel Enabled" in bit 5 (programming sets
// it on every channel in use), the ac input in bit 3; bits 0 to 2 and 4
// have no meaning given. Programming, read-back, the trace decoder and the
// value editor all take the bits from here.
#include <cstdint>

namespace vyr {

inline constexpr int kAnalogInEnabledBit = 5;
inline constexpr int kAnalogInAcBit = 3;
inline constexpr int kAnalogInRateShift = 6;
inline constexpr uint8_t kAnalogInEnabled = 1u << kAnalogInEnabledBit;
inline constexpr uint8_t kAnalogInAc = 1u << kAnalogInAcBit;
inline constexpr uint8_t kAnalogInRateMask = 3u << kAnalogInRateShift;

}  // namespace vyr
