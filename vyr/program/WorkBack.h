#pragma once
// Settings worked back from the cells that programming made of them: the
// value the inverse formula gives, written as the shortest decimal text
// that programming turns into the same cells again, so that a record read
// back programs the module as it was.
#include <cmath>
#include <cstdio>
#include <string>

namespace vyr::program {

// exact: what the inverse formula gives; same(text): whether programming
// that text gives the cells the module holds. The shortest of exact's
// roundings to 0 to 7 decimals that does; else exact in 7 significant
// digits.
template <class Same>
std::string ShortestSame(double exact, Same&& same) {
  char text[48];
  for (int decimals = 0; decimals <= 7; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, exact);
    std::string candidate = text;
    if (candidate == "-0") candidate = "0";
    if (same(candidate)) return candidate;
  }
  std::snprintf(text, sizeof text, "%.7g", exact);
  return text;
}

}  // namespace vyr::program
