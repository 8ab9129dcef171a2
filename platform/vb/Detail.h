#pragma once
// Helpers shared by the runtime's source files; not part of the public API.
#include <cstdint>
#include <string>

namespace vb::detail {

// The implicit text-to-number rule of CDbl/CInt/IsNumeric (US regional
// settings): blanks around, optional sign, digits with "," thousands marks,
// one ".", optional exponent (E or D), or "&H"/"&O" with the whole text.
bool ParseNumericText(const std::string& s, double& out);

// The value of "&H"/"&O" digits: up to four hex digits (six octal ones
// below &O200000) are a signed 16-bit value, so FFFF is -1; longer ones a
// signed 32-bit value; beyond 32 bits an overflow (error 6).
double RadixValue(uint64_t value, size_t digits, int base);

// A number's significant decimal digits: value = 0.<digits> * 10^point,
// so 12.5 is {"125", 2} and 0.005 is {"5", -2}. Zero is {"", 0}.
struct Digits {
  std::string digits;
  int point = 0;
};
// At most `precision` significant digits (15 for Double, 7 for Single),
// trailing zeros removed; the sign is ignored.
Digits DecimalDigits(double v, int precision);
// Rounds to `decimals` places after the point, halves away from zero.
Digits RoundDecimals(Digits d, int decimals);
// Rounds to `significant` digits, halves away from zero.
Digits RoundSignificant(Digits d, int significant);

// The general number text: shortest form of at most `precision`
// significant digits, exponent form "1E+15" / "1.5E-05" outside the range.
std::string GeneralNumber(double v, int precision);

// Windows-1252 letter case.
char UpperChar(char c);
char LowerChar(char c);

// Date parts of a serial date.
struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekday = 7;  // 1 = Sunday
  int dayOfYear = 364;
};
DateParts SplitDate(double serial);
double DaysFromCivil(int64_t y, int64_t m, int64_t d);  // serial of the day
std::string GeneralDate(double serial);
bool ParseDateText(const std::string& s, double& serial);
// A mask of date/time tokens (d m y h n s w q c ttttt AM/PM) and no digit
// placeholders; FormatDateMask writes a serial date by such a mask.
bool IsDateMask(const std::string& mask);
std::string FormatDateMask(double serial, const std::string& mask);

}  // namespace vb::detail
