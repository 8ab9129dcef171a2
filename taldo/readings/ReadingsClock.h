#pragma once
// The readings log's clock: the local date and time to the millisecond. The
// rows' Date and Timer, the shown reading times and the chart's redraw rule
// all read one clock, which the program takes from the system and tests
// hand in, so that the recorder's logic runs without waiting real time.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vb/Value.h"

namespace vyr::taldo {

// Local milliseconds since the runtime's day 0 (30 December 1899, 00:00).
using ReadingsClock = std::function<int64_t()>;

// The system's local clock.
ReadingsClock SystemReadingsClock();
// The local milliseconds of a date and time (serial days).
int64_t LocalMilliseconds(vb::Date date);

constexpr int64_t kMsPerDay = 86400000;

// The date and time to the whole second, as the runtime's Now gives it.
vb::Date DateOf(int64_t localMs);
// The seconds since midnight.
double SecondsOfDay(int64_t localMs);
// The hundredths of a second since midnight, truncated (the rows' Timer).
float TimerOf(int64_t localMs);
// The time of day as text ("h:mm:ss AM").
std::string TimeText(int64_t localMs);

}  // namespace vyr::taldo
