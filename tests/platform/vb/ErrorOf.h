#pragma once
#include <cstdint>
#include <functional>

#include "platform/vb/RuntimeError.h"

namespace vbtest {

// The number of the run-time error that f raises, 0 when it raises none.
inline int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vb::RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace vbtest
