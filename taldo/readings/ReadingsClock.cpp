/*
 * Keeps time as one integer, local milliseconds since day 0, and splits it into day and time of
 * day on request. SystemReadingsClock builds that number from the local calendar fields, so it
 * follows the wall clock.
 */
#include "taldo/readings/ReadingsClock.h"

#include <cmath>
#include <ctime>

#include "platform/vb/Runtime.h"

namespace vyr::taldo {

ReadingsClock SystemReadingsClock() {
  return [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    const auto day = static_cast<int64_t>(vb::DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).serial);
    const int64_t seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return day * kMsPerDay + seconds * 1000 + ts.tv_nsec / 1000000;
  };
}

int64_t LocalMilliseconds(vb::Date date) { return static_cast<int64_t>(std::llround(date.serial * kMsPerDay)); }

namespace {
// Rounds down where plain division rounds toward zero: -1 ms gives day -1, and MsOfDay then gives
// 86399999 instead of a negative time.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t MsOfDay(int64_t localMs) { return localMs - FloorDiv(localMs, kMsPerDay) * kMsPerDay; }
}  // namespace

vb::Date DateOf(int64_t localMs) {
  // The same sum as the runtime's Now: whole days plus whole seconds.
  const int64_t day = FloorDiv(localMs, kMsPerDay);
  const int64_t seconds = MsOfDay(localMs) / 1000;
  return vb::Date{static_cast<double>(day) + static_cast<double>(seconds) / 86400.0};
}

double SecondsOfDay(int64_t localMs) { return static_cast<double>(MsOfDay(localMs)) / 1000.0; }

// The largest result, 8639999, is below 2^24, so a float holds it exactly.
float TimerOf(int64_t localMs) { return static_cast<float>(MsOfDay(localMs) / 10); }

std::string TimeText(int64_t localMs) { return vb::Format(vb::Value(DateOf(localMs)), "Long Time"); }

}  // namespace vyr::taldo
