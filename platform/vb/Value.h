#pragma once
// The old Variant: what database fields, settings and many procedure
// arguments hold. Conversions follow the old runtime's rules where the code
// depends on them; they raise RuntimeError (13, 6, 94) as the old one did.
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vb {

using Integer = int16_t;
using Long = int32_t;
using Single = float;
using Byte = uint8_t;

// A date is the old serial date: days since 30 December 1899, the time of
// day as the fraction.
struct Date {
  double serial = 0.0;
  friend bool operator==(const Date&, const Date&) = default;
};

enum class VarType : int16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Variant = 12,
  Decimal = 14,
  Byte = 17,
  Array = 8192,
};

class Value {
 public:
  struct EmptyT {
    friend bool operator==(EmptyT, EmptyT) { return true; }
  };
  struct NullT {
    friend bool operator==(NullT, NullT) { return true; }
  };
  // Objects, arrays, error values: held only so that callers can tell them apart.
  struct OtherT {
    VarType type = VarType::Object;
    friend bool operator==(const OtherT&, const OtherT&) = default;
  };

  Value() = default;
  Value(bool v) : v_(v) {}
  Value(Byte v) : v_(v) {}
  Value(Integer v) : v_(v) {}
  Value(Long v) : v_(v) {}
  Value(Single v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(Date v) : v_(v) {}
  // Other integer widths (lengths, counts, 64-bit results): a Long when the
  // value fits, else a Double, as the old runtime widened them.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, Byte> &&
             !std::same_as<T, Integer> && !std::same_as<T, Long>)
  Value(T v) {
    if (std::in_range<Long>(v)) v_ = static_cast<Long>(v);
    else v_ = static_cast<double>(v);
  }

  static Value Null() { Value r; r.v_ = NullT{}; return r; }
  static Value Other(VarType t) { Value r; r.v_ = OtherT{t}; return r; }

  VarType Type() const;
  bool IsEmpty() const { return std::holds_alternative<EmptyT>(v_); }
  bool IsNull() const { return std::holds_alternative<NullT>(v_); }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  bool IsNumeric() const;  // Byte, Integer, Long, Single, Double, Boolean held as such

  // The held value without conversion; the caller checks Type() first.
  template <class T> const T& Get() const { return std::get<T>(v_); }

  // CInt, CLng, CByte: banker's rounding, overflow error 6 out of range,
  // 13 for text that is not a number, 94 for Null.
  Integer ToInteger() const;
  Long ToLong() const;
  Byte ToByte() const;
  Single ToSingle() const;
  double ToDouble() const;
  bool ToBoolean() const;
  // CStr: numbers as the old runtime writes them (Single with 7 significant
  // digits, Double with 15), True/False as "True"/"False", Empty as "".
  std::string ToString() const;
  Date ToDate() const;

  // Strict equality of type and value (not the old "=" operator).
  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<EmptyT, NullT, bool, Byte, Integer, Long, Single, double, std::string, Date, OtherT> v_;
};

}  // namespace vb
