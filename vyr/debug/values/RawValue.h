#pragma once
// Window: vyr/debug/values/forms/WriteBinary.h
// The raw four-byte value of WriteBinary: its six readings and the five
// ways of entering a new one. Pure; the window in forms/ binds to these.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr::debug::values {

// The readings of 8 coded characters, in the rows' order: Integer (1),
// Integer (2) and Long in hexadecimal, Float as plain number text, the raw
// text, and its four characters.
enum RawRow : uint8_t { RowInteger1 = 0, RowInteger2, RowLong, RowFloat, RowRaw, RowString };
std::vector<std::string> RawReadings(const std::string& value);

// A single as plain number text: " 1.5", " .1", "-2", " 1E+20".
std::string SingleText(float value);

// The entry options, in the order of their buttons.
enum RawEntry : uint8_t { TwoIntegers = 0, LongInteger, FloatEntry, NoConversion, CodedString };
struct RawEntryForm {
  std::vector<RawRow> rows;  // the readings the field dialog edits
  std::vector<int16_t> lengths;
  std::string message;
};
RawEntryForm RawEntryFormOf(RawEntry option);

// The new 8 characters from the texts of the option's rows; nullopt with
// failure set when they do not convert (the failure box's text).
std::optional<std::string> RawEntryValue(RawEntry option, const std::vector<std::string>& texts, std::string& failure);

// Whether text holds a control character, which must not go out raw in a
// request; the box that refuses such an entry says kNoControlCharacters.
bool HasControlCharacter(const std::string& text);
extern const char* const kNoControlCharacters;

// A typed number as a single; nullopt beyond the single's range (past where
// rounding would still give its largest value) and for NaN, since a cell
// holding an infinity makes the module compute nonsense. kBeyondSingle is
// the refusal, worded as every box of singles words it.
std::optional<float> FiniteSingle(double x);
extern const char* const kBeyondSingle;

// Hexadecimal text (blanks trimmed, either case, reading up to the first
// character that is no digit; none reads as 0) as a 32-bit pattern; above
// FFFFFFFF is an overflow (RuntimeError).
uint32_t ReadHex(const std::string& text);

}  // namespace vyr::debug::values
