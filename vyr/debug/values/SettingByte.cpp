/*
 * Translates one-byte settings, output and relay digit pairs, threshold voltages and multiplexer
 * codes between their coded text and what an editor shows. The decoders fit codes without a
 * control of their own to a catch-all choice, so that a button can be selected, and the encoders
 * rebuild the text from the chosen state. The two Check functions do the same for typed entries,
 * filling coded only when ok is set. Nothing is kept between calls.
 */
#include "vyr/debug/values/SettingByte.h"

#include <algorithm>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Value.h"
#include "vyr/core/modVyr.h"

namespace vyr::debug::values {

namespace {

bool Bit(uint8_t b, int i) { return ((b >> i) & 1) != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The character at i of a coded value; a missing one reads as no digit.
char At(const std::string& coded, size_t i) { return i < coded.size() ? coded[i] : '\0'; }

// d must be 0 to 9, since the result is a single character; callers deal with their out-of-range
// and disabled codes first.
std::string Digit(int d) { return std::string(1, static_cast<char>('0' + d)); }

}  // namespace

uint8_t SettingByte(const std::string& coded) { return codec::GetChar(coded, 0); }

std::string CodedByte(uint8_t b) { return codec::CharString(b); }

AnalogInSetting DecodeAnalogIn(const std::string& coded) {
  const uint8_t b = SettingByte(coded);
  AnalogInSetting s;
  for (size_t i = 0; i < s.options.size(); ++i) s.options[i] = Bit(b, kAnalogInBoxBits[i]);
  // No mask is needed: the rate fills the top bits, so the shift drops all the flags below it.
  s.samples = b >> kAnalogInRateShift;
  return s;
}

std::string EncodeAnalogIn(const AnalogInSetting& s) {
  // With the rate in bits 6 and 7, rate 3 and box 0 give 192 + 1 = 193. Adding works like a
  // bitwise or because no two parts share a bit.
  int b = s.samples << kAnalogInRateShift;
  for (size_t i = 0; i < s.options.size(); ++i)
    if (s.options[i]) b += 1 << kAnalogInBoxBits[i];
  return CodedByte(static_cast<uint8_t>(b));
}

DigitalInSetting DecodeDigitalIn(const std::string& coded) {
  const uint8_t b = SettingByte(coded);
  DigitalInSetting s;
  // 2C hex has the low half 12, which shows as 8, and its bit 5 sets options[1].
  s.function = std::min(b & 15, kCounterFunction);
  for (int i = 0; i < 4; ++i) s.options[static_cast<size_t>(i)] = Bit(b, i + 4);
  return s;
}

std::string EncodeDigitalIn(const DigitalInSetting& s) {
  int b = s.function;
  // Option i is bit i + 4: function 1 with options[1] gives 1 + 32 = 33.
  for (int i = 0; i < 4; ++i)
    if (s.options[static_cast<size_t>(i)]) b += 16 << i;
  return CodedByte(static_cast<uint8_t>(b));
}

FlagsSetting DecodeFlags(const std::string& coded) {
  const uint8_t b = SettingByte(coded);
  FlagsSetting s{};
  for (int i = 0; i < 8; ++i) s[static_cast<size_t>(i)] = Bit(b, i);
  return s;
}

std::string EncodeFlags(const FlagsSetting& s) {
  int b = 0;
  for (int i = 0; i < 8; ++i)
    if (s[static_cast<size_t>(i)]) b += 1 << i;
  return CodedByte(static_cast<uint8_t>(b));
}

OutputSetting DecodeOutputConfig(const std::string& coded) {
  // The length test guards the reads of the first two characters below. Digits after them are
  // accepted but ignored: "39" gives source 3 and type 6, and "391" the same.
  bool digits = coded.size() >= 2;
  for (char c : coded) digits = digits && IsDigit(c);
  if (!digits) return {kOutputSourceOutOfRange, kOutputTypeOutOfRange};
  return {coded[0] - '0', std::min(coded[1] - '0', kOutputTypeOutOfRange)};
}

std::string EncodeOutputConfig(const OutputSetting& s, const std::string& original) {
  // "Out of Range" has no digit of its own: the source the user did not
  // change stays what it was.
  const std::string source =
      s.source == kOutputSourceOutOfRange ? (original.empty() ? std::string("0") : original.substr(0, 1)) : Digit(s.source);
  // With the original "A7", a source left out of range and type 2 give "A2".
  return source + Digit(std::min(s.type, kOutputTypeOutOfRange));
}

RelaySetting DecodeRelayConfig(const std::string& coded, int operations) {
  RelaySetting s;
  const char source = At(coded, 0);
  const char operation = At(coded, 1);
  s.source = IsDigit(source) ? source - '0' : kRelayDisabled;
  // operations must be at least 1, or the fallback is no index. With 4 options "27" gives
  // operation 3, the last, while "22" gives 2.
  s.operation = IsDigit(operation) && operation - '0' < operations ? operation - '0' : operations - 1;
  return s;
}

std::string EncodeRelayConfig(const RelaySetting& s) {
  // The question mark is no digit, so DecodeRelayConfig reads it back as disabled.
  return (s.source == kRelayDisabled ? std::string("?") : Digit(s.source)) + Digit(s.operation);
}

std::string ThresholdText(const std::string& coded) {
  // One step of the byte is 0.09 V, so 51 stands for 4.59 V.
  return vb::Str(vb::Value(static_cast<double>(SettingByte(coded)) / 255.0 * 22.95));
}

EntryCheck CheckThreshold(const std::string& text) {
  EntryCheck check;
  vb::Byte level = 0;
  // A number Val reads only in part ("11,475" as 11) is refused with the
  // check's own message, as a voltage out of range is.
  const bool readInPart = vb::IsNumeric(vb::Value(text)) && !vb::IsTypedNumber(text);
  // "-1" lies below the 0 V limit, so it brings out the range refusal in place of the partly read
  // text.
  check.ok = modVyr::ValidateThreshold(level, readInPart ? std::string("-1") : text, check.message);
  if (check.ok) check.coded = CodedByte(level);
  return check;
}

const char* const kMuxNotHex = "Input must be a number between 0 and FF Hex";
const char* const kMuxOverflowTitle = "Must be between 0 and FF Hex";

std::string MuxText(const std::string& coded) { return vb::Hex(vb::Value(static_cast<vb::Integer>(SettingByte(coded)))); }

EntryCheck CheckMuxCode(const std::string& text) {
  EntryCheck check;
  const std::string digits = vb::Trim(text);
  uint32_t value = 0;
  bool big = false;
  for (char c : digits) {
    // A blank inside the text is refused here too, as Trim takes only the outer ones.
    const int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) {
      check.message = kMuxNotHex;
      return check;
    }
    value = value * 16 + static_cast<uint32_t>(d);
    // The loop goes on after the value grows too big, so a later bad character still decides the
    // message: "1FF" is an overflow, but "1FFG" is not hexadecimal.
    big = big || value > 0xFF;
    if (big) value = 0x100;  // stays above a byte without overflowing
  }
  if (digits.empty()) {
    check.message = kMuxNotHex;
  } else if (big) {
    check.message = vb::ErrorText(vb::err::Overflow);
    check.title = kMuxOverflowTitle;
  } else {
    check.ok = true;
    check.coded = CodedByte(static_cast<uint8_t>(value));
  }
  return check;
}

}  // namespace vyr::debug::values
