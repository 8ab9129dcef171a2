#include "platform/vb/CNumber.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace vb {
namespace {

locale_t CLocale() {
  // Made once and kept for the program's life.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double CStrtod(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

std::string CPrintf(const char* format, ...) {
  const locale_t previous = uselocale(CLocale());
  char small[64];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  uselocale(previous);
  return out;
}

}  // namespace vb
