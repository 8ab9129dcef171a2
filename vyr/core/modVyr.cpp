#include "vyr/core/modVyr.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <exception>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vyr::modVyr {
namespace {

constexpr double kMaxDelaySeconds = 2330;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// Hexadecimal digits of an unsigned value, without leading zeros ("0" for 0).
std::string HexDigits(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}

}  // namespace

vb::Single ReadSingle(const std::string& text) { return vb::CSng(vb::Value(vb::Val(text))); }

double NumberOrZero(const vb::Value& value) {
  try {
    return vb::CDbl(value);
  } catch (...) {
    return 0;
  }
}

std::string VarToStr(const vb::Value& value) {
  try {
    switch (value.Type()) {
      case vb::VarType::Empty:
      case vb::VarType::Null:
        return "";
      case vb::VarType::Byte:
      case vb::VarType::Integer:
      case vb::VarType::Long:
      case vb::VarType::Single:
      case vb::VarType::Double:
        return vb::Trim(vb::Str(value));
      case vb::VarType::Date:
        return vb::CStr(value);
      case vb::VarType::String:
        return value.Get<std::string>();
      case vb::VarType::Boolean:
        return value.Get<bool>() ? "Yes" : "No";
      default:
        return "VarToStr not supported";
    }
  } catch (const std::exception&) {
    return "VarToStr Error";
  }
}

vb::Single CelsiusToFahrenheit(vb::Single x) {
  return static_cast<vb::Single>(9.0 / 5.0 * static_cast<double>(x) + 32.0);
}

vb::Single CelsiusToKelvin(vb::Single x) {
  return static_cast<vb::Single>(static_cast<double>(x) + 273.16);
}

std::string ConvertDisplayUnit(const std::string& valueText, const std::string& unitText) {
  if (unitText == "Deg F") return vb::CStr(vb::Value(CelsiusToFahrenheit(ReadSingle(valueText))));
  if (unitText == "Deg K") return vb::CStr(vb::Value(CelsiusToKelvin(ReadSingle(valueText))));
  if (unitText == "PPM") return vb::CStr(vb::Value(vb::Val(valueText) * 60.0));
  return valueText;  // "Deg C", "Hz" and units it does not know
}

vb::Single MaxSingle(vb::Single a, vb::Single b) { return a > b ? a : b; }

vb::Single MinSingle(vb::Single a, vb::Single b) { return a < b ? a : b; }

vb::Integer WordToInteger(vb::Long value) {
  const int64_t v = value <= 32767 ? int64_t{value} : int64_t{value} - 65536;
  if (v < -32768 || v > 32767) vb::Raise(vb::err::Overflow);
  return static_cast<vb::Integer>(v);
}

vb::Long IntegerToWord(vb::Integer value) { return value < 0 ? vb::Long{value} + 65536 : value; }

bool ValidateDelay(vb::Long& delayCount, const std::string& secondsText, std::string& message) {
  try {
    const double seconds = vb::Val(secondsText);
    if (seconds >= 0 && seconds <= kMaxDelaySeconds) {
      delayCount = vb::CLng(vb::Value(seconds / kDelayStep));
      return true;
    }
  } catch (const std::exception&) {
  }
  message = "Delay must be between 0 and 2330 seconds.";
  return false;
}

bool ValidateThreshold(vb::Byte& level, const std::string& voltsText, std::string& message) {
  try {
    const double volts = vb::Val(voltsText);
    if (volts >= 0 && volts <= kMaxThresholdVolts) {
      level = vb::CByte(vb::Value(volts / kMaxThresholdVolts * 255.0));
      return true;
    }
  } catch (const std::exception&) {
  }
  message = "Digital threashold must be > 0 < 22.95Vdc";
  return false;
}

bool CheckRange(const std::string& fieldText, const std::string& labelCaption,
                const std::string& minText, const std::string& maxText, std::string& checkMessages) {
  bool passed = false;
  try {
    const vb::Single value = ReadSingle(fieldText);
    const vb::Single low = ReadSingle(minText);
    // The second bound is read in double, so an engineering high beyond the
    // single range still bounds a low inside it; within that range it is
    // rounded as the value is, so a value typed as the bound stays inside.
    double high = vb::Val(maxText);
    if (std::fabs(high) <= std::numeric_limits<float>::max()) high = static_cast<float>(high);
    const double v = value, lo = low;
    passed = (lo <= v && v <= high) || (high <= v && v <= lo);
  } catch (const std::exception&) {
    passed = false;
  }
  if (!passed) checkMessages += labelCaption + " must be between " + minText + " and " + maxText + "\r\n";
  return passed;
}

vb::Integer NibbleTextToValue(const Model& model, const std::string& text) {
  if (text.empty()) return 0;
  std::string digits;
  for (unsigned char c : text) {
    const int d = c - 48;
    digits += d <= 0 ? std::string("0") : HexDigits(static_cast<uint32_t>(d));
  }
  const vb::Integer value = vb::CInt(vb::Value(vb::Val("&H" + digits)));
  return value > model.nibbleValueCap ? model.nibbleValueCap : value;
}

std::string ValueToNibbleText(vb::Integer value, vb::Integer length) {
  if (length < 0) vb::Raise(vb::err::InvalidProcedureCall);
  std::string text(static_cast<size_t>(length), '0');
  for (char digit : HexDigits(static_cast<uint16_t>(value))) text += static_cast<char>(48 + HexDigitValue(digit));
  return text.substr(text.size() - static_cast<size_t>(length));
}

std::string HexToChars(const std::string& data) {
  const std::string hex = HexDigits(static_cast<uint32_t>(codec::GetLong(data))) + std::string(9, ' ');
  std::string chars;
  for (size_t i = 0; i < 8; i += 2) {
    int code = 0;
    for (char c : {hex[i], hex[i + 1]}) {
      if (c != ' ') code = code * 16 + HexDigitValue(c);
    }
    chars += static_cast<char>(code);
  }
  return chars;
}

bool CleanFileName(const std::string& text, std::string& result) {
  result.clear();
  for (char c : text) {
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) result += c;
  }
  return !result.empty();
}

}  // namespace vyr::modVyr
