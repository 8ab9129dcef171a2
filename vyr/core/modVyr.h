#pragma once
// The stateless helpers of module modVyr that every subsystem calls: display
// text of database values, unit conversions, checks of typed numbers and
// conversions between numbers, nibble text and 16-bit words.
//
// Numbers typed or stored as text are read with vb::Val: blanks ignored, "."
// as the decimal point whatever the locale, reading stops at the first
// character that cannot continue the number, "&H" for hexadecimal (up to four
// digits a signed 16-bit value, five to eight a signed 32-bit one), and a
// text without a number reads as 0.
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::modVyr {

// A database or variant value as display text: numbers in the old runtime's
// short form (".5", "-.25", "1E+20"), Null and Empty as "", Boolean as
// "Yes"/"No". Never fails: "VarToStr not supported" for objects, arrays and
// error values, "VarToStr Error" when a conversion fails.
std::string VarToStr(const vb::Value& value);

vb::Single CelsiusToFahrenheit(vb::Single x);
// Adds 273.16, as the module's displays do.
vb::Single CelsiusToKelvin(vb::Single x);
// The value text in a display unit: "Deg F", "Deg K" and "PPM" are computed
// from degrees Celsius and hertz; any other unit (letter case counts) returns
// the text unchanged. A value beyond the float range is an overflow error.
std::string ConvertDisplayUnit(const std::string& valueText, const std::string& unitText);

// The text's leading number (as Val reads it) in single precision; beyond
// the Single range it is an overflow error.
vb::Single ReadSingle(const std::string& text);
// A value as a number, 0 when it is none (a failed read, Null, a text).
double NumberOrZero(const vb::Value& value);

// Equal values give the second argument.
vb::Single MaxSingle(vb::Single a, vb::Single b);
vb::Single MinSingle(vb::Single a, vb::Single b);

// 0 to 65535 as the signed 16-bit word; a result outside Integer is error 6.
vb::Integer WordToInteger(vb::Long value);
vb::Long IntegerToWord(vb::Integer value);

// One step of a relay's delay counter, in seconds.
inline constexpr double kDelayStep = 1.0851e-6;
// 0 to 2330 seconds as a count of kDelayStep steps (ties to even). Rejected:
// message "Delay must be between 0 and 2330 seconds.", delayCount untouched.
bool ValidateDelay(vb::Long& delayCount, const std::string& secondsText, std::string& message);
// The highest threshold, level 255.
inline constexpr double kMaxThresholdVolts = 22.95;
// 0 to 22.95 V as a level 0 to 255 (ties to even). Rejected: message
// "Digital threashold must be > 0 < 22.95Vdc", level untouched.
bool ValidateThreshold(vb::Byte& level, const std::string& voltsText, std::string& message);

// The pure part of the wizard's CheckRange: the field's text lies between
// the bounds, which may come in either order (both ends included, compared as
// 32-bit floats). Otherwise appends labelCaption + " must be between " +
// minText + " and " + maxText + CR LF to checkMessages and returns False;
// a value that cannot be read takes the same path. The wizard colours the
// label from the result.
bool CheckRange(const std::string& fieldText, const std::string& labelCaption,
                const std::string& minText, const std::string& maxText, std::string& checkMessages);

// Nibble characters (each character's code - 48 as a hexadecimal digit,
// codes up to "0" as 0) read as one number, capped at the model's
// nibbleValueCap. A value outside Integer is error 6.
vb::Integer NibbleTextToValue(const Model& model, const std::string& text);
// The last length characters of the value's nibble text, "0"-filled on the
// left; a negative value as its 16-bit two's complement.
std::string ValueToNibbleText(vb::Integer value, vb::Integer length);
// Eight nibble characters of a 32-bit value as four characters: the value's
// hexadecimal digits paired from the left, each pair a character code, so a
// value below 0x10000000 gives code-0 characters at its end.
std::string HexToChars(const std::string& data);

// Keeps blanks, digits and ASCII letters; True when something is left.
bool CleanFileName(const std::string& text, std::string& result);

}  // namespace vyr::modVyr
