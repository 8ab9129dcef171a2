#pragma once
// Settings worked back from the cells that programming made of them: the
// value the inverse formula gives, written as the shortest decimal text
// that programming turns into the same cells again, so that a record read
// back programs the module as it was.
#include <charconv>
#include <string>
#include <utility>

namespace vyr::program {

// exact: what the inverse formula gives; same(text): whether programming
// that text gives the cells the module holds. The shortest of exact's
// roundings to 0 to 7 decimals that does; else exact in 7 significant
// digits.
template <class Same>
std::string ShortestSame(double exact, Same&& same) {
  // "." whatever the locale: the settings are read with Val.
  auto text = [&](std::chars_format format, int precision) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, exact, format, precision).ptr;
    std::string t(buffer, end);
    if (t == "-0") t = "0";
    return t;
  };
  for (int decimals = 0; decimals <= 7; ++decimals) {
    std::string candidate = text(std::chars_format::fixed, decimals);
    if (same(candidate)) return candidate;
  }
  return text(std::chars_format::general, 7);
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
