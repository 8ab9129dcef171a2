#pragma once
// How the helpers that hold no session (DataTypeSize, the number texts)
// reach the user: the status line, a beep and the trace. The session
// implements it over its status bar and ReportMessage; tests record what
// arrives.
#include <cstdint>
#include <string>

#include "vyr/core/link/ReportKind.h"

namespace vyr {

class UserNotifier {
 public:
  virtual ~UserNotifier() = default;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void Beep() = 0;
  // ReportErrorShowTrace switches the trace on.
  virtual void ReportMessage(ReportKind kind, const std::string& text) = 0;
};

}  // namespace vyr
