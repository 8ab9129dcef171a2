#pragma once
// The machine's load as the benchmarks print it beside their figures: a
// ratio taken on a busy machine says less than one taken on an idle one.
#include <cstdio>
#include <string>

namespace bench {

// The 1, 5 and 15 minute load averages, "1.02 0.80 0.61" ("?" when unknown).
inline std::string MachineLoad() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "?";
  double a = 0, b = 0, c = 0;
  const int n = std::fscanf(f, "%lf %lf %lf", &a, &b, &c);
  std::fclose(f);
  if (n != 3) return "?";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
  return text;
}

}  // namespace bench
