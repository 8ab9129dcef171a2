#pragma once
// The kinds of ReportMessage. Each has its own check mark in the Tools
// menu; ReportError also goes to the status line and ReportErrorShowTrace
// ticks "Debug". The values are those the trace gates count by.
#include <cstdint>

namespace vyr {

enum ReportKind : uint8_t {
  ReportSent = 0,
  ReportReply = 1,
  ReportComplete = 2,
  ReportError = 3,
  ReportErrorShowTrace = 4,
  ReportUnsolicited = 5,
};

}  // namespace vyr
