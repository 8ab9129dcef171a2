#pragma once
// Settings worked back from the cells that programming made of them: the
// value the inverse formula gives, written as the shortest decimal text
// that programming turns into the same cells again, so that a record read
// back programs the module as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "vyr/core/modVyr.h"

namespace vyr::program {

// value rounded to so many decimals, "." whatever the locale (the settings
// are read with Val); no "-0".
inline std::string FixedText(double value, int decimals) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  std::string t(buffer, end);
  if (t.find_first_not_of("-0.") == std::string::npos) t = t.substr(t[0] == '-' ? 1 : 0);
  return t;
}

// Whether programming reads text as value (a text beyond the largest
// single is an overflow there).
inline bool ReadsAsSingle(const std::string& text, float value) {
  try {
    return modVyr::ReadSingle(text) == value;
  } catch (...) {
    return false;
  }
}

// A single as the shortest decimal text that reads back as the same single
// (-99999, 0.1, 12345.678), "." whatever the locale. A negative zero keeps
// its sign ("-0"): the module holds another cell for it.
inline std::string SingleText(float value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  std::string t(buffer, end);
  // A huge or tiny single in fixed digits would be as long as its exponent.
  if (t.size() > 24) t.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  if (ReadsAsSingle(t, value)) return t;
  // Near the largest single the shortest text rounds beyond it: the value's
  // digits cut toward zero instead (-3.4028234e+38).
  const std::string exact(buffer, std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                                std::chars_format::scientific, 20).ptr);
  const size_t e = exact.find('e'), point = exact.find('.');
  if (e == std::string::npos || point == std::string::npos) return t;
  for (size_t digits = 2; point + digits <= e; ++digits) {
    std::string cut = exact.substr(0, point + digits) + exact.substr(e);
    if (ReadsAsSingle(cut, value)) return cut;
  }
  return t;
}

// exact: what the inverse formula gives; same(text): whether programming
// that text gives the cells the module holds. The shortest of exact's
// roundings to 0 to 7 decimals that does; else exact in 7 significant
// digits.
template <class Same>
std::string ShortestSame(double exact, Same&& same) {
  for (int decimals = 0; decimals <= 7; ++decimals) {
    std::string candidate = FixedText(exact, decimals);
    if (same(candidate)) return candidate;
  }
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::general, 7).ptr;
  return std::string(buffer, end);
}

// The digits of a number's text that tell its value: "-7.5" 2, "100" 1,
// "0.05" 1.
inline int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
    else if (c == 'e' || c == 'E') break;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// The roundest numbers from lo to hi first (fewest decimals, then in
// order), as texts, until use(text) is true; false when none was.
template <class Use>
bool RoundestIn(double lo, double hi, Use&& use) {
  for (int decimals = -6; lo <= hi && decimals <= 7; ++decimals) {
    const double step = decimals < 0 ? std::pow(10.0, -decimals) : 1 / std::pow(10.0, decimals);
    const double first = std::ceil(lo / step), last = std::floor(hi / step);
    // A level that has more than a few lies below one that had some.
    for (double k = first; k <= last && k <= first + 20; ++k)
      if (use(FixedText(k * step, std::max(decimals, 0)))) return true;
  }
  return false;
}

// The same for two settings worked back together (the ends of a span):
// same(lo, hi). Empty texts when no pair of roundings gives the cells.
template <class Same>
std::pair<std::string, std::string> ShortestSamePair(double exactLo, double exactHi, Same&& same) {
  std::string hi;
  const std::string lo = ShortestSame(exactLo, [&](const std::string& l) {
    hi = ShortestSame(exactHi, [&](const std::string& h) { return same(l, h); });
    return same(l, hi);
  });
  if (!same(lo, hi)) return {};
  return {lo, hi};
}

}  // namespace vyr::program
