#include "platform/vb/Value.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/vb/RuntimeError.h"

namespace vb {
namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// The text-to-number rule of the old implicit conversions: blanks around,
// optional sign, digits, one period, optional exponent, or "&H"/"&O".
bool ParseNumberText(const std::string& s, double& out) {
  size_t i = 0, n = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n && blank(s[i])) ++i;
  size_t end = n;
  while (end > i && blank(s[end - 1])) --end;
  if (i == end) return false;
  if (end - i > 2 && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
    int base = (s[i + 1] == 'H' || s[i + 1] == 'h') ? 16 : 8;
    uint64_t v = 0;
    size_t digits = 0;
    for (size_t k = i + 2; k < end; ++k) {
      char c = s[k];
      int d = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
      if (d >= base) return false;
      v = v * base + d;
      if (++digits > 11) return false;
    }
    if (base == 16 && digits <= 4) out = static_cast<int16_t>(v);
    else out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  std::string t(s.begin() + i, s.begin() + end);
  size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  bool digits = false;
  while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) { ++k; digits = true; }
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) { ++k; digits = true; }
  }
  if (!digits) return false;
  if (k < t.size() && (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd')) {
    size_t e = k + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    size_t ed = e;
    while (ed < t.size() && std::isdigit(static_cast<unsigned char>(t[ed]))) ++ed;
    if (ed == e) return false;
    t[k] = 'E';
    k = ed;
  }
  if (k != t.size()) return false;
  out = std::strtod(t.c_str(), nullptr);
  return true;
}

double RoundHalfEven(double d) { return std::nearbyint(d); }

template <class T> T ToIntegral(const Value& v) {
  double d = v.ToDouble();
  if (std::isnan(d)) Raise(err::Overflow);
  double r = RoundHalfEven(d);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    Raise(err::Overflow);
  return static_cast<T>(r);
}

// Shortest text of at most `digits` significant digits, the way the old
// runtime prints numbers: no trailing zeros, exponent form "1E+20" / "1E-05".
std::string NumberText(double d, int digits) {
  if (d == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, d);
  // buf: [-]d.ddddE[+-]xx
  std::string s(buf);
  size_t epos = s.find('E');
  int exp = std::atoi(s.c_str() + epos + 1);
  std::string mant = s.substr(0, epos);
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digitsOnly;
  for (char c : mant) if (c != '.') digitsOnly += c;
  while (digitsOnly.size() > 1 && digitsOnly.back() == '0') digitsOnly.pop_back();
  std::string out;
  if (exp >= digits || exp < -(digits > 7 ? 5 : 5)) {
    out = digitsOnly.substr(0, 1);
    if (digitsOnly.size() > 1) out += "." + digitsOnly.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += eb;
  } else if (exp < 0) {
    out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digitsOnly;
  } else {
    if (static_cast<int>(digitsOnly.size()) <= exp + 1) {
      out = digitsOnly + std::string(static_cast<size_t>(exp + 1 - digitsOnly.size()), '0');
    } else {
      out = digitsOnly.substr(0, static_cast<size_t>(exp + 1)) + "." + digitsOnly.substr(static_cast<size_t>(exp + 1));
    }
  }
  return neg ? "-" + out : out;
}

}  // namespace

VarType Value::Type() const {
  return std::visit(Overload{
      [](EmptyT) { return VarType::Empty; },
      [](NullT) { return VarType::Null; },
      [](bool) { return VarType::Boolean; },
      [](Byte) { return VarType::Byte; },
      [](Integer) { return VarType::Integer; },
      [](Long) { return VarType::Long; },
      [](Single) { return VarType::Single; },
      [](double) { return VarType::Double; },
      [](const std::string&) { return VarType::String; },
      [](Date) { return VarType::Date; },
      [](const OtherT& o) { return o.type; },
  }, v_);
}

bool Value::IsNumeric() const {
  switch (Type()) {
    case VarType::Byte: case VarType::Integer: case VarType::Long:
    case VarType::Single: case VarType::Double: case VarType::Boolean:
      return true;
    default:
      return false;
  }
}

double Value::ToDouble() const {
  return std::visit(Overload{
      [](EmptyT) { return 0.0; },
      [](NullT) -> double { Raise(err::InvalidUseOfNull); },
      [](bool b) { return b ? -1.0 : 0.0; },
      [](Byte b) { return static_cast<double>(b); },
      [](Integer i) { return static_cast<double>(i); },
      [](Long l) { return static_cast<double>(l); },
      [](Single f) { return static_cast<double>(f); },
      [](double d) { return d; },
      [](const std::string& s) -> double {
        double d = 0;
        if (!ParseNumberText(s, d)) Raise(err::TypeMismatch);
        return d;
      },
      [](Date d) { return d.serial; },
      [](const OtherT&) -> double { Raise(err::TypeMismatch); },
  }, v_);
}

Integer Value::ToInteger() const { return ToIntegral<Integer>(*this); }
Long Value::ToLong() const { return ToIntegral<Long>(*this); }
Byte Value::ToByte() const { return ToIntegral<Byte>(*this); }

Single Value::ToSingle() const {
  double d = ToDouble();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(err::Overflow);
  return static_cast<Single>(d);
}

bool Value::ToBoolean() const {
  if (auto s = std::get_if<std::string>(&v_)) {
    std::string t;
    for (char c : *s) if (c != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") return true;
    if (t == "false") return false;
  }
  if (auto b = std::get_if<bool>(&v_)) return *b;
  return ToDouble() != 0.0;
}

std::string Value::ToString() const {
  return std::visit(Overload{
      [](EmptyT) { return std::string(); },
      [](NullT) -> std::string { Raise(err::InvalidUseOfNull); },
      [](bool b) { return std::string(b ? "True" : "False"); },
      [](Byte b) { return std::to_string(b); },
      [](Integer i) { return std::to_string(i); },
      [](Long l) { return std::to_string(l); },
      [](Single f) { return NumberText(f, 7); },
      [](double d) { return NumberText(d, 15); },
      [](const std::string& s) { return s; },
      [](Date d) { return NumberText(d.serial, 15); },
      [](const OtherT&) -> std::string { Raise(err::TypeMismatch); },
  }, v_);
}

Date Value::ToDate() const {
  if (auto d = std::get_if<Date>(&v_)) return *d;
  return Date{ToDouble()};
}

}  // namespace vb
