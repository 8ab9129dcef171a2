/*
 * Converts a four-byte value, coded as 8 characters, into its six display texts, and typed text
 * back into those characters. RawReadings does the first. For the second, RawEntryFormOf names the
 * rows an entry option edits, and RawEntryValue takes their texts in that same order. Conversion
 * errors rise as RuntimeError from the readers to RawEntryValue, which turns them into a failure
 * text.
 */
#include "vyr/debug/values/RawValue.h"

#include <cmath>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Value.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/modVyr.h"

namespace vyr::debug::values {

namespace {

std::string HexOf(int16_t v) { return vb::Hex(vb::Value(static_cast<vb::Integer>(v))); }
std::string HexOf(int32_t v) { return vb::Hex(vb::Value(static_cast<vb::Long>(v))); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A 16-bit field: up to FFFF its two's complement, above that the 32-bit
// one; either way it must fit an Integer.
int16_t ReadHexInteger(const std::string& text) {
  // "FFFF" gives -1 and "FFFF8000" gives -32768, but "10000" (65536) and "FFFF7FFF" (-32769) both
  // overflow.
  const uint32_t v = ReadHex(text);
  const int32_t value = v <= 0xFFFF ? static_cast<int16_t>(static_cast<uint16_t>(v)) : static_cast<int32_t>(v);
  if (value < -32768 || value > 32767) vb::Raise(vb::err::Overflow);
  return static_cast<int16_t>(value);
}

}  // namespace

const char* const kNoControlCharacters = " Must Not Hold Control Characters ";

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

const char* const kBeyondSingle = " Value Must lie between -3.402823E+38 and 3.402823E+38 (Overflow) ";

std::optional<float> FiniteSingle(double x) {
  // Halfway between the largest single and 2^128. A double below it still rounds to the largest
  // single; at the halfway point the tie goes to infinity, hence >= and <= in the test.
  constexpr double kRoundsToInfinity = 3.4028235677973366e38;
  if (std::isnan(x) || x >= kRoundsToInfinity || x <= -kRoundsToInfinity) return std::nullopt;
  return static_cast<float>(x);
}

uint32_t ReadHex(const std::string& text) {
  uint64_t v = 0;
  for (char c : vb::Trim(text)) {
    const int d = HexDigit(c);
    if (d < 0) break;
    v = v * 16 + static_cast<uint64_t>(d);
    // Tested after each digit, so v is at most FFFFFFFF before the next multiplication and cannot
    // wrap its 64 bits, however long the text. Leading zeros do not count against the limit.
    if (v > 0xFFFFFFFFull) vb::Raise(vb::err::Overflow);
  }
  return static_cast<uint32_t>(v);
}

std::string SingleText(float value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value > 0 ? " Infinity" : "-Infinity";
  return vb::Str(vb::Value(value));
}

std::vector<std::string> RawReadings(const std::string& value) {
  // Zeros fill a short value on the right and a long one is cut, so the readings below get exactly
  // 8 characters: "3F8" becomes "3F800000".
  const std::string v = (value + std::string(8, '0')).substr(0, 8);
  return {HexOf(codec::GetInt(v, 0)),
          HexOf(codec::GetInt(v, 4)),
          HexOf(codec::GetLong(v)),
          SingleText(codec::GetFloat(v)),
          v,
          modVyr::HexToChars(v)};
}

RawEntryForm RawEntryFormOf(RawEntry option) {
  switch (option) {
    case TwoIntegers: return {{RowInteger1, RowInteger2}, {20, 20}, "Enter values in HEX"};
    case LongInteger: return {{RowLong}, {20}, "Enter values in HEX"};
    case FloatEntry: return {{RowFloat}, {20}, "Floating point single precision number"};
    case NoConversion: return {{RowRaw}, {8}, "Enter ASCII Characters"};
    case CodedString: break;
  }
  return {{RowString}, {4}, "Enter ASCII Characters"};
}

std::optional<std::string> RawEntryValue(RawEntry option, const std::vector<std::string>& texts,
                                         std::string& failure) {
  // A missing text counts as empty, which the hexadecimal options read as 0 and the
  // eight-character option refuses.
  auto text = [&](size_t i) { return i < texts.size() ? texts[i] : std::string(); };
  try {
    switch (option) {
      // Both fields must convert: an overflow in either one jumps to the catch below, so half a
      // value is never returned.
      case TwoIntegers: return codec::IntString(ReadHexInteger(text(0))) + codec::IntString(ReadHexInteger(text(1)));
      // The cast keeps the bit pattern, so "FFFFFFFF" goes out as -1.
      case LongInteger: return codec::LongString(static_cast<int32_t>(ReadHex(text(0))));
      case FloatEntry:
        // What Val reads only in part ("1,5" as 1) is refused; a text that
        // is no number at all reads as 0, as it always did.
        if (vb::IsNumeric(vb::Value(text(0))) && !vb::IsTypedNumber(text(0))) vb::Raise(vb::err::TypeMismatch);
        if (const auto single = FiniteSingle(vb::Val(text(0)))) return codec::FloatString(*single);
        failure = kBeyondSingle;
        return std::nullopt;
      case NoConversion:
        if (text(0).size() != 8) {
          failure = "Must enter 8 characters";
          return std::nullopt;
        }
        // The eight characters go out as they stand in a write row.
        if (HasControlCharacter(text(0))) {
          failure = kNoControlCharacters;
          return std::nullopt;
        }
        return text(0);
      case CodedString: break;
    }
    if (!text(0).empty()) return modVyrScript::TextToCodedLong(text(0));
    failure = "There is not much point in entering nothing.";
  } catch (const vb::RuntimeError& e) {
    failure = e.Description();
  }
  return std::nullopt;
}

}  // namespace vyr::debug::values
