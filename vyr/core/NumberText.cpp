#include "vyr/core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/vb/CNumber.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vyr {
namespace {


// The first row whose range holds the value gives the pattern; the bounds are
// inclusive, except that 0 itself never gets here.
const char* PatternFor(vb::Single v) {
  if (v >= -0.009f && v < 0) return "0.0E-00";
  if (v > 0 && v <= 0.009f) return "0.00E+00";
  if (v >= -0.9f && v <= 9.9f) return "0.0#####";
  if (v >= -9 && v <= 99) return "#0.0####";
  if (v >= -99 && v <= 999) return "##0.0##";
  if (v >= -999 && v <= 9999) return "###0.0##";
  if (v >= -9999 && v <= 99999) return "####0.0#";
  if (v < 0) return "0.0E-00";
  return "0.00E+00";
}

// How a pattern rounds: to so many places after the point, or (the
// exponent patterns) to so many significant digits.
struct Rounding {
  int places;
  bool significant;
};

Rounding RoundingOf(const char* pattern) {
  if (std::strchr(pattern, 'E')) return {pattern[3] == 'E' ? 2 : 3, true};
  const char* point = std::strchr(pattern, '.');
  return {static_cast<int>(std::strlen(point + 1)), false};
}

// The value rounded once, from the single's exact value, with halves away
// from zero. Formatting the single itself would first cut it to seven
// significant digits (a tie there rounds to even) and round that again.
double RoundOnce(vb::Single value, Rounding r) {
  // 80 digits hold every single's expansion far enough that no tie is
  // made up by the print's own rounding.
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.80e", std::fabs(static_cast<double>(value)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int point = std::atoi(p + 1) + 1;  // digits before the decimal point
  const int keep = r.significant ? r.places : point + r.places;
  if (keep < 0) return 0;
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  int scale = point - keep;  // the kept digits are an integer times 10^scale
  if (digits[static_cast<size_t>(keep)] >= '5') {
    int k = keep - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    if (k >= 0) ++kept[static_cast<size_t>(k)];
    else kept.insert(kept.begin(), '1');
  }
  if (kept.empty()) return 0;
  const double rounded = std::strtod((kept + "e" + std::to_string(scale)).c_str(), nullptr);
  return value < 0 ? -rounded : rounded;
}

}  // namespace

std::string ConvertSingleToAUStext(const Model& model, UserNotifier& notifier, vb::Single value,
                                   std::optional<vb::Integer> position) {
  std::string description;
  try {
    if (value == 0) return "0.00";
    // A module can hand over the bits of a NaN or an infinity; they have no
    // display text.
    if (!std::isfinite(value)) vb::Raise(vb::err::Overflow);
    const char* pattern = PatternFor(value);
    std::string text = vb::Format(vb::Value(RoundOnce(value, RoundingOf(pattern))), pattern);
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    return text;
  } catch (const vb::RuntimeError& e) {
    description = e.Description();
  } catch (const std::exception& e) {
    description = e.what();
  }
  std::string valueText;
  if (std::isfinite(value)) {
    valueText = vb::CStr(vb::Value(value));
  } else {
    valueText = vb::CPrintf("%G", static_cast<double>(value));
  }
  std::string line = "ConvertSingleToAUStext InValue:" + valueText;
  if (position) {
    line += " At:" + (model.auTextPositionAsStr ? vb::Str(vb::Value(*position)) : vb::CStr(vb::Value(*position)));
  }
  notifier.ReportMessage(ReportErrorShowTrace, line + " " + description);
  return "0";
}

}  // namespace vyr
