#include "platform/vb/Value.h"

#include <cmath>
#include <limits>

#include "platform/vb/Detail.h"
#include "platform/vb/RuntimeError.h"

namespace vb {
namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// CInt/CLng/CByte round halves to the even neighbour (the FPU's default).
template <class T> T ToIntegral(const Value& v) {
  double d = v.ToDouble();
  if (std::isnan(d)) Raise(err::Overflow);
  double r = std::nearbyint(d);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    Raise(err::Overflow);
  return static_cast<T>(r);
}

std::string TrimmedLower(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  std::string t = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  for (char& c : t) c = detail::LowerChar(c);
  return t;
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
        if (!detail::ParseNumericText(s, d)) Raise(err::TypeMismatch);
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
  if (auto b = std::get_if<bool>(&v_)) return *b;
  if (auto s = std::get_if<std::string>(&v_)) {
    std::string t = TrimmedLower(*s);
    if (t == "true") return true;
    if (t == "false") return false;
  }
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
      [](Single f) { return detail::GeneralNumber(f, 7); },
      [](double d) { return detail::GeneralNumber(d, 15); },
      [](const std::string& s) { return s; },
      [](Date d) { return detail::GeneralDate(d.serial); },
      [](const OtherT&) -> std::string { Raise(err::TypeMismatch); },
  }, v_);
}

Date Value::ToDate() const {
  if (auto d = std::get_if<Date>(&v_)) return *d;
  if (auto s = std::get_if<std::string>(&v_)) {
    double serial = 0;
    if (detail::ParseDateText(*s, serial)) return Date{serial};
  }
  return Date{ToDouble()};
}

}  // namespace vb
