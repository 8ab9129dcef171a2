#pragma once
// Windows: AnalogIn.h, DigitalIn.h, OutputConfig.h, RemoteControl.h, RelayConfig.h,
//   DebValue.h, MuxConfig.h and SetupFlags.h in vyr/debug/values/forms/
// The one-byte setting blocks' coded values and what their editors show:
// each editor's decode (coded value to the state of its controls) and
// encode (that state to the coded value it hands back). Pure; the windows
// in forms/ bind to these.
#include <array>
#include <cstdint>
#include <string>

#include "vyr/core/AnalogInByte.h"

namespace vyr::debug::values {

// The byte held by a coded value's first two characters, and the two
// characters of a byte.
uint8_t SettingByte(const std::string& coded);
std::string CodedByte(uint8_t b);

// AnalogIn: flags of bits 0 to 5, the a/d sampling rate in bits 6 and 7.
// options are the boxes chkOption(0) to (5); box 4 "Channel Enabled" is
// the module's enabled bit 5, where programming sets it and the trace
// reads it, so box 5 takes the spare bit 4.
inline constexpr std::array<int, 6> kAnalogInBoxBits{0, 1, 2, kAnalogInAcBit, kAnalogInEnabledBit, 4};
struct AnalogInSetting {
  std::array<bool, 6> options{};
  int samples = 0;  // 0 "50Hz" to 3 "2500Hz"
};
AnalogInSetting DecodeAnalogIn(const std::string& coded);
std::string EncodeAnalogIn(const AnalogInSetting& s);

// DigitalIn: the input function in bits 0 to 3 (codes past "Counter" show
// as it), flags in bits 4 to 7.
constexpr int kCounterFunction = 8;
struct DigitalInSetting {
  int function = 0;
  std::array<bool, 4> options{};
};
DigitalInSetting DecodeDigitalIn(const std::string& coded);
std::string EncodeDigitalIn(const DigitalInSetting& s);

// RemoteControl and SetupFlags: eight flags, bit i on box i.
using FlagsSetting = std::array<bool, 8>;
FlagsSetting DecodeFlags(const std::string& coded);
std::string EncodeFlags(const FlagsSetting& s);

// OutputConfig: two decimal digits, source then type. A text with any
// other character shows both out of range.
constexpr int kOutputSourceOutOfRange = 10;
constexpr int kOutputTypeOutOfRange = 6;
struct OutputSetting {
  int source = 0;  // 0 to 9, or kOutputSourceOutOfRange
  int type = 0;    // 0 to 5, or kOutputTypeOutOfRange
};
OutputSetting DecodeOutputConfig(const std::string& coded);
// A source left out of range keeps the original's first character, so the
// result is always two characters.
std::string EncodeOutputConfig(const OutputSetting& s, const std::string& original);

// RelayConfig: the source digit (another character: disabled) and the
// operation digit; operations counts the model's options, the last of
// which shows every code without an option of its own.
constexpr int kRelayDisabled = 10;
struct RelaySetting {
  int source = 0;  // 0 to 9, or kRelayDisabled
  int operation = 0;
};
RelaySetting DecodeRelayConfig(const std::string& coded, int operations);
std::string EncodeRelayConfig(const RelaySetting& s);

// The outcome of checking an entry box: the coded value, or the message
// box's text (and title: empty for none of its own).
struct EntryCheck {
  bool ok = false;
  std::string coded;
  std::string message;
  std::string title;
};

// DebValue: the threshold voltage b / 255 x 22.95 as plain number text
// (" 22.95", " .09"); an entry of 0 to 22.95 V back as its byte.
std::string ThresholdText(const std::string& coded);
EntryCheck CheckThreshold(const std::string& text);

// MuxConfig: the byte in hexadecimal ("1F"); an entry read as hexadecimal
// that fits a byte.
extern const char* const kMuxNotHex;
extern const char* const kMuxOverflowTitle;
std::string MuxText(const std::string& coded);
EntryCheck CheckMuxCode(const std::string& text);

}  // namespace vyr::debug::values
