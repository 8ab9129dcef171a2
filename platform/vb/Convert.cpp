// Conversions, Val/Str/Hex/Oct, the checked integer arithmetic and twips.
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/vb/CNumber.h"
#include "platform/vb/Detail.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vb {
namespace {

bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T> T Checked(int64_t r) {
  if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) Raise(err::Overflow);
  return static_cast<T>(r);
}

// The number text of Str without its sign blank: the general form, with
// the leading zero of a pure fraction dropped (0.5 gives ".5").
std::string StrBody(const Value& v) {
  std::string s = v.IsEmpty() ? "0" : v.ToString();
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

// Hex and Oct take the value as an Integer when it is held as one (or as
// Boolean or Byte), else as a Long, so that -1 shows its own width.
uint32_t RadixOperand(const Value& v) {
  switch (v.Type()) {
    case VarType::Null: Raise(err::InvalidUseOfNull);
    case VarType::Empty: return 0;
    case VarType::Byte: return v.Get<Byte>();
    case VarType::Boolean: return v.Get<bool>() ? 0xFFFFu : 0u;
    case VarType::Integer: return static_cast<uint16_t>(v.Get<Integer>());
    default: return static_cast<uint32_t>(v.ToLong());
  }
}

std::string RadixText(const Value& v, const char* printfFormat) {
  char buf[16];
  std::snprintf(buf, sizeof buf, printfFormat, RadixOperand(v));
  return buf;
}

}  // namespace

Integer CInt(const Value& v) { return v.ToInteger(); }
Long CLng(const Value& v) { return v.ToLong(); }
Byte CByte(const Value& v) { return v.ToByte(); }
Single CSng(const Value& v) { return v.ToSingle(); }
double CDbl(const Value& v) { return v.ToDouble(); }
std::string CStr(const Value& v) { return v.ToString(); }
bool CBool(const Value& v) { return v.ToBoolean(); }

double Val(const std::string& text) {
  std::string t;
  for (char c : text)
    if (!IsValBlank(c)) t += c;
  size_t k = 0;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const int base = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
    uint64_t v = 0;
    for (k = 2; k < t.size(); ++k) {
      char c = t[k];
      int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
      if (d >= base) break;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) Raise(err::Overflow);
    }
    return detail::RadixValue(v, k - 2, base);
  }
  std::string num;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) num += t[k++];
  bool digits = false;
  while (k < t.size() && IsDigit(t[k])) { num += t[k++]; digits = true; }
  if (k < t.size() && t[k] == '.') {
    num += t[k++];
    while (k < t.size() && IsDigit(t[k])) { num += t[k++]; digits = true; }
  }
  if (!digits) return 0.0;
  if (k < t.size() && (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd')) {
    size_t e = k + 1;
    std::string exp = "E";
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) exp += t[e++];
    if (e < t.size() && IsDigit(t[e])) {
      while (e < t.size() && IsDigit(t[e])) exp += t[e++];
      num += exp;
    }
  }
  double d = CStrtod(num.c_str());
  if (!std::isfinite(d)) Raise(err::Overflow);
  return d;
}

Single ValSingle(const std::string& text) { return CSng(Value(Val(text))); }

std::string Str(const Value& number) {
  if (number.IsNull()) return "";
  switch (number.Type()) {
    case VarType::Boolean:
    case VarType::Date:
      return number.ToString();
    case VarType::String:
      return Str(Value(number.ToDouble()));
    default: {
      std::string s = StrBody(number);
      return s[0] == '-' ? s : " " + s;
    }
  }
}

std::string Hex(const Value& number) { return RadixText(number, "%X"); }
std::string Oct(const Value& number) { return RadixText(number, "%o"); }

bool IsNumeric(const Value& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Decimal:
      return true;
    case VarType::String: {
      double d = 0;
      try {
        return detail::ParseNumericText(v.Get<std::string>(), d);
      } catch (const RuntimeError&) {
        return false;  // too large for any number type
      }
    }
    default:
      return false;
  }
}

bool IsTypedNumber(const std::string& text) {
  return text.find(',') == std::string::npos && IsNumeric(Value(text));
}

double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

Integer AddInt(Integer a, Integer b) { return Checked<Integer>(int64_t{a} + b); }
Integer SubInt(Integer a, Integer b) { return Checked<Integer>(int64_t{a} - b); }
Integer MulInt(Integer a, Integer b) { return Checked<Integer>(int64_t{a} * b); }
Long AddLng(Long a, Long b) { return Checked<Long>(int64_t{a} + b); }
Long SubLng(Long a, Long b) { return Checked<Long>(int64_t{a} - b); }
Long MulLng(Long a, Long b) { return Checked<Long>(int64_t{a} * b); }

Long IntDiv(Long a, Long b) {
  if (b == 0) Raise(err::DivisionByZero);
  return Checked<Long>(int64_t{a} / b);
}

Long Mod(Long a, Long b) {
  if (b == 0) Raise(err::DivisionByZero);
  return static_cast<Long>(int64_t{a} % b);  // sign of the dividend, as "Mod"
}

Integer IntDivInt(Integer a, Integer b) {
  if (b == 0) Raise(err::DivisionByZero);
  return Checked<Integer>(int64_t{a} / b);
}

double Divide(double a, double b) {
  if (b == 0) Raise(a == 0 ? err::Overflow : err::DivisionByZero);
  double r = a / b;
  if (!std::isfinite(r)) Raise(err::Overflow);
  return r;
}

int TwipsToPixels(int twips, double logicalDpi) {
  return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

int PixelsToTwips(int pixels, double logicalDpi) {
  if (logicalDpi <= 0) Raise(err::InvalidProcedureCall);
  return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi));
}

}  // namespace vb
