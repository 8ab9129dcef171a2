#pragma once
// The old runtime's built-in functions, with its rules: texts are byte
// strings (Windows-1252), positions count from 1, numbers read with "." as
// the decimal point whatever the locale.
#include <cstdint>
#include <string>

#include "platform/vb/Value.h"

namespace vb {

// Conversions (banker's rounding; 6 overflow, 13 type mismatch, 94 Null).
Integer CInt(const Value& v);
Long CLng(const Value& v);
Byte CByte(const Value& v);
Single CSng(const Value& v);
double CDbl(const Value& v);
std::string CStr(const Value& v);
bool CBool(const Value& v);

// Numbers and text.
// Val: blanks, tabs and line feeds ignored anywhere; sign, digits, ".", an
// exponent (E or D); stops at the first character that cannot continue the
// number; "&H" with up to four digits is a signed 16-bit value (&HFFFF =
// -1), with five to eight a signed 32-bit one ("&O" alike); no number gives 0.
double Val(const std::string& text);
// Val's number as a Single, as CSng converts it: beyond a single's range it is
// the Overflow (6), never an infinity. The one conversion of a typed or stored
// text that the module holds as a single.
Single ValSingle(const std::string& text);
std::string Str(const Value& number);  // leading blank when not negative; 0.5 gives " .5"; Null gives ""
// Hex/Oct: upper case, no leading zeros; an Integer (Boolean, Byte) value as
// 16 bits, anything else rounded to a Long, so -1 gives FFFF or FFFFFFFF.
std::string Hex(const Value& number);
std::string Oct(const Value& number);
// The implicit conversion's test: "1,5", " 2e3 " and "&HFF" are numeric, ""
// and "12a" are not; Empty is, Null and dates are not.
bool IsNumeric(const Value& v);
// A number as a user types it: numeric by the rule above and read whole by
// Val, so that what is stored is what was typed. "1,000" and "2,5" are not
// (IsNumeric takes them, Val stops at the comma).
bool IsTypedNumber(const std::string& text);
double Int(double x);  // toward minus infinity
double Fix(double x);  // toward zero
// Like (binary compare): * ? # [list] [!list] [a-z]; 93 on an unclosed "[" or a reversed range.
bool Like(const std::string& text, const std::string& pattern);
// Format: user masks (0 # . , % E- E+ e- e+, literals, "quoted", \x,
// sections pos;neg;zero), rounding halves away from zero; the named masks
// "General Number", "Fixed", "Standard", "Percent", "Scientific",
// "Currency", "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time"; date
// masks (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss AM/PM ...). An
// empty mask gives the general text; Null gives "". A Single is read to 7
// significant digits, a Double to 15, before rounding.
std::string Format(const Value& v, const std::string& mask = "");

// Strings (1-based positions, as the old runtime).
std::string Left(const std::string& s, int64_t n);
std::string Right(const std::string& s, int64_t n);
std::string Mid(const std::string& s, int64_t start);
std::string Mid(const std::string& s, int64_t start, int64_t length);
int64_t InStr(const std::string& s, const std::string& find);  // 0 when absent
int64_t InStr(int64_t start, const std::string& s, const std::string& find, bool textCompare = false);
int64_t InStrRev(const std::string& s, const std::string& find);
std::string Trim(const std::string& s);
std::string LTrim(const std::string& s);
std::string RTrim(const std::string& s);
std::string UCase(const std::string& s);
std::string LCase(const std::string& s);
int64_t Len(const std::string& s);
std::string Chr(int32_t code);  // 5 outside 0 to 255
int32_t Asc(const std::string& s);  // 5 on the empty text
std::string Space(int64_t n);
std::string String(int64_t n, char c);
std::string Replace(const std::string& s, const std::string& find, const std::string& with);

// Seconds since local midnight, single precision.
Single Timer();

// Dates: serial days since 30 December 1899, the time as the fraction.
// Texts follow the US regional settings ("m/d/yyyy", "h:mm:ss AM").
Date Now();    // local date and time, whole seconds
Date Today();  // the old "Date" function: today at midnight
Date DateSerial(int year, int month, int day);  // months and days roll over; years 0-29 are 20xx, 30-99 19xx
Date TimeSerial(int hour, int minute, int second);
Date CDate(const Value& v);  // "m/d/yy", "m/d/yyyy h:mm:ss AM", times alone, numbers; 13 otherwise
bool IsDate(const Value& v);
int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
int Weekday(Date d);  // 1 = Sunday

// 16- and 32-bit arithmetic that overflows where the old code did (error 6).
Integer AddInt(Integer a, Integer b);
Integer SubInt(Integer a, Integer b);
Integer MulInt(Integer a, Integer b);
Long AddLng(Long a, Long b);
Long SubLng(Long a, Long b);
Long MulLng(Long a, Long b);
Long IntDiv(Long a, Long b);  // "\": 11 on zero
Long Mod(Long a, Long b);     // 11 on zero
Integer IntDivInt(Integer a, Integer b);  // "\" of two Integers
double Divide(double a, double b);        // "/": 11 on x / 0, 6 on 0 / 0 and out of range

// Windows-1252 <-> UTF-8, at the widget and file boundaries.
std::string Win1252ToUtf8(const std::string& bytes);
std::string Utf8ToWin1252(const std::string& utf8);  // unmappable characters become "?"

// Twips: 15 a pixel at 96 dpi, scaled to the screen's logical dpi.
int TwipsToPixels(int twips, double logicalDpi = 96.0);
int PixelsToTwips(int pixels, double logicalDpi = 96.0);

}  // namespace vb
