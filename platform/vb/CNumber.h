#pragma once
// Number texts in the fixed "C" form ("." decimal point), whatever the
// desktop's locale: Qt applies the environment's locale to the C library,
// so plain strtod and printf would read and write "2,4" under a German one.
#include <string>

namespace vb {

// strtod of the C locale.
double CStrtod(const char* text, char** end = nullptr);

// snprintf of the C locale into a string.
std::string CPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vb
