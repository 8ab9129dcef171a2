#pragma once
// SQL for a value `width` bytes wide, for statements that must swell. SQLite's
// printf grows such a value in many small reallocations, which under
// AddressSanitizer's allocator cost minutes of copying and page faults;
// there randomblob gives the same width in one allocation.
#include <string>

namespace testsupport {

inline std::string WideValueSql(int width) {
#if defined(__SANITIZE_ADDRESS__)
  return "randomblob(" + std::to_string(width) + ")";
#else
  return "printf('%." + std::to_string(width) + "c','z')";
#endif
}

}  // namespace testsupport
