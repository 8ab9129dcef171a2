// Serial dates (days since 30 December 1899, time as the fraction), their
// texts in the US regional settings, and the clock.
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/vb/Detail.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vb {
namespace detail {
namespace {

constexpr double kUnixEpochSerial = 25569.0;  // 1 January 1970

const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                             "Saturday"};

std::string Two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

std::string ShortDate(const DateParts& p) {
  return std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
}
std::string LongDate(const DateParts& p) {
  return std::string(kDays[p.weekday - 1]) + ", " + kMonths[p.month - 1] + " " + std::to_string(p.day) +
         ", " + std::to_string(p.year);
}
std::string LongTime(const DateParts& p) {
  int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  return std::to_string(h12) + ":" + Two(p.minute) + ":" + Two(p.second) + (p.hour < 12 ? " AM" : " PM");
}

// A date or time text, one piece at a time.
struct DateScanner {
  std::string s;
  size_t i = 0;
  void SkipBlanks() { while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i; }
  bool Number(int& v, int& digits) {
    SkipBlanks();
    size_t b = i;
    v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - b < 6) v = v * 10 + (s[i++] - '0');
    digits = static_cast<int>(i - b);
    return digits > 0;
  }
  bool Take(char c) {
    SkipBlanks();
    if (i < s.size() && s[i] == c) { ++i; return true; }
    return false;
  }
  bool TakeWord(const char* w) {
    SkipBlanks();
    size_t k = 0;
    while (w[k] && i + k < s.size() && LowerChar(s[i + k]) == w[k]) ++k;
    if (w[k]) return false;
    i += k;
    return true;
  }
  bool AtEnd() { SkipBlanks(); return i == s.size(); }
};

}  // namespace

double DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<double>(era * 146097 + doe - 719468) + kUnixEpochSerial;
}

DateParts SplitDate(double serial) {
  double day = std::trunc(serial);
  int64_t secs = std::llround(std::fabs(serial - day) * 86400.0);
  if (secs >= 86400) { secs -= 86400; day += 1; }
  int64_t z = static_cast<int64_t>(day - kUnixEpochSerial) + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  DateParts p;
  p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2));
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  int64_t d = static_cast<int64_t>(day);
  p.weekday = static_cast<int>(((d + 6) % 7 + 7) % 7 + 1);
  p.dayOfYear = static_cast<int>(day - DaysFromCivil(p.year, 1, 1)) + 1;
  return p;
}

std::string GeneralDate(double serial) {
  DateParts p = SplitDate(serial);
  bool hasTime = p.hour || p.minute || p.second;
  bool hasDate = std::trunc(serial) != 0;  // day 0 shows as a time, even midnight
  std::string out;
  if (hasDate) out = ShortDate(p);
  if (hasTime || !hasDate) out += (hasDate ? " " : "") + LongTime(p);
  return out;
}

// "m/d/yy", "m/d/yyyy", "yyyy-m-d", "m/d", each with an optional time
// "h:mm[:ss] [AM|PM]", or the time alone.
bool ParseDateText(const std::string& text, double& serial) {
  DateScanner sc{text};
  int a = 0, da = 0, b = 0, db = 0;
  double day = 0;
  bool hasDate = false;
  size_t start = sc.i;
  if (sc.Number(a, da) && (sc.Take('/') || sc.Take('-'))) {
    if (!sc.Number(b, db)) return false;
    int c = 0, dc = 0;
    bool third = sc.Take('/') || sc.Take('-');
    if (third && !sc.Number(c, dc)) return false;
    int y = c, m = a, d = b, dy = dc;
    if (!third) {
      std::time_t now = std::time(nullptr);
      std::tm lt{};
      localtime_r(&now, &lt);
      y = lt.tm_year + 1900;
      dy = 4;
    } else if (da == 4) {  // year first
      y = a; m = b; d = c; dy = 4;
    }
    if (dy <= 2) y += y < 30 ? 2000 : 1900;
    if (m < 1 || m > 12 || y < 100 || y > 9999 || d < 1 || d > DaysInMonth(y, m)) return false;
    day = DaysFromCivil(y, m, d);
    hasDate = true;
  } else {
    sc.i = start;
  }
  double time = 0;
  if (!sc.AtEnd()) {
    int h = 0, n = 0, s = 0, dh = 0, dn = 0, ds = 0;
    if (!sc.Number(h, dh)) return false;
    bool colon = sc.Take(':');
    if (colon) {
      if (!sc.Number(n, dn)) return false;
      if (sc.Take(':') && !sc.Number(s, ds)) return false;
    }
    bool pm = false, ampm = false;
    if (sc.TakeWord("pm") || sc.TakeWord("p")) { pm = true; ampm = true; }
    else if (sc.TakeWord("am") || sc.TakeWord("a")) { ampm = true; }
    if (!colon && !ampm) return false;
    if (!sc.AtEnd()) return false;
    if (ampm) {
      if (h < 1 || h > 12) return false;
      h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || n > 59 || s > 59) return false;
    time = (h * 3600 + n * 60 + s) / 86400.0;
  } else if (!hasDate) {
    return false;
  }
  serial = day < 0 ? day - time : day + time;
  return true;
}

bool IsDateMask(const std::string& mask) {
  bool dateLetter = false;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = LowerChar(mask[i]);
    if (c == '"') {
      i = mask.find('"', i + 1);
      if (i == std::string::npos) break;
    } else if (c == '\\') {
      ++i;
    } else if (c == '0' || c == '#' || c == '%') {
      return false;
    } else if (std::string("dwmqyhnsct").find(c) != std::string::npos) {
      dateLetter = true;
    }
  }
  return dateLetter;
}

std::string FormatDateMask(double serial, const std::string& mask) {
  DateParts p = SplitDate(serial);
  auto lowerStarts = [&](size_t i, const char* w) {
    for (size_t k = 0; w[k]; ++k)
      if (i + k >= mask.size() || LowerChar(mask[i + k]) != w[k]) return false;
    return true;
  };
  bool twelveHour = false;
  for (size_t i = 0; i < mask.size(); ++i)
    if (lowerStarts(i, "am/pm") || lowerStarts(i, "a/p") || lowerStarts(i, "ampm")) twelveHour = true;
  int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;

  std::string out;
  bool afterHour = false;  // "m" right after "h" is the minute
  size_t i = 0;
  while (i < mask.size()) {
    char c = mask[i];
    char l = LowerChar(c);
    size_t run = 1;
    while (i + run < mask.size() && LowerChar(mask[i + run]) == l) ++run;
    if (c == '"') {
      size_t e = mask.find('"', i + 1);
      if (e == std::string::npos) e = mask.size();
      out += mask.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < mask.size()) out += mask[i + 1];
      i += 2;
      continue;
    }
    if (lowerStarts(i, "am/pm") || lowerStarts(i, "a/p")) {
      bool full = lowerStarts(i, "am/pm");
      bool upper = c == 'A';
      std::string t = p.hour < 12 ? (full ? "am" : "a") : (full ? "pm" : "p");
      if (upper) for (char& ch : t) ch = UpperChar(ch);
      out += t;
      i += full ? 5 : 3;
      continue;
    }
    if (lowerStarts(i, "ampm")) {
      out += p.hour < 12 ? "AM" : "PM";
      i += 4;
      continue;
    }
    bool token = true;
    switch (l) {
      case 'c': out += GeneralDate(serial); break;
      case 'd':
        if (run == 1) out += std::to_string(p.day);
        else if (run == 2) out += Two(p.day);
        else if (run == 3) out += std::string(kDays[p.weekday - 1]).substr(0, 3);
        else if (run == 4) out += kDays[p.weekday - 1];
        else if (run == 5) out += ShortDate(p);
        else out += LongDate(p);
        break;
      case 'w':
        if (run == 1) {
          out += std::to_string(p.weekday);
        } else {
          int jan1 = SplitDate(DaysFromCivil(p.year, 1, 1)).weekday;
          out += std::to_string((p.dayOfYear + jan1 - 2) / 7 + 1);
        }
        break;
      case 'm':
        if (afterHour && run <= 2) out += run == 1 ? std::to_string(p.minute) : Two(p.minute);
        else if (run == 1) out += std::to_string(p.month);
        else if (run == 2) out += Two(p.month);
        else if (run == 3) out += std::string(kMonths[p.month - 1]).substr(0, 3);
        else out += kMonths[p.month - 1];
        break;
      case 'q': out += std::to_string((p.month - 1) / 3 + 1); break;
      case 'y':
        if (run == 1) out += std::to_string(p.dayOfYear);
        else if (run < 4) out += Two(p.year % 100);
        else out += std::to_string(p.year);
        break;
      case 'h': out += run == 1 ? std::to_string(hour) : Two(hour); break;
      case 'n': out += run == 1 ? std::to_string(p.minute) : Two(p.minute); break;
      case 's': out += run == 1 ? std::to_string(p.second) : Two(p.second); break;
      case 't':
        if (run == 5) { out += LongTime(p); break; }
        token = false;
        break;
      default: token = false;
    }
    if (token) {
      afterHour = l == 'h';
      i += run;
    } else {
      out += c;  // "/" and ":" are the US separators themselves
      ++i;
    }
  }
  return out;
}

}  // namespace detail

Date DateSerial(int year, int month, int day) {
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  int64_t m0 = static_cast<int64_t>(month) - 1;
  int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  int64_t m = ((m0 % 12) + 12) % 12 + 1;
  double serial = detail::DaysFromCivil(y, m, 1) + (day - 1);
  if (serial < -657434 || serial > 2958465) Raise(err::InvalidProcedureCall);
  return Date{serial};
}

Date TimeSerial(int hour, int minute, int second) {
  double secs = hour * 3600.0 + minute * 60.0 + second;
  double day = std::floor(secs / 86400.0);
  double time = (secs - day * 86400.0) / 86400.0;
  return Date{day < 0 ? day - time : day + time};
}

Date CDate(const Value& v) {
  if (v.IsNull()) Raise(err::InvalidUseOfNull);
  if (v.IsString()) {
    double serial = 0;
    if (detail::ParseDateText(v.Get<std::string>(), serial)) return Date{serial};
    Value number(v);
    if (!IsNumeric(number)) Raise(err::TypeMismatch);
  }
  return v.ToDate();
}

bool IsDate(const Value& v) {
  if (v.Type() == VarType::Date) return true;
  double serial = 0;
  return v.IsString() && detail::ParseDateText(v.Get<std::string>(), serial);
}

int Year(Date d) { return detail::SplitDate(d.serial).year; }
int Month(Date d) { return detail::SplitDate(d.serial).month; }
int Day(Date d) { return detail::SplitDate(d.serial).day; }
int Hour(Date d) { return detail::SplitDate(d.serial).hour; }
int Minute(Date d) { return detail::SplitDate(d.serial).minute; }
int Second(Date d) { return detail::SplitDate(d.serial).second; }
int Weekday(Date d) { return detail::SplitDate(d.serial).weekday; }

namespace {
struct LocalClock {
  std::tm tm{};
  long nanos = 0;
};
LocalClock ReadClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalClock c;
  localtime_r(&ts.tv_sec, &c.tm);
  c.nanos = ts.tv_nsec;
  return c;
}
double SerialOf(const std::tm& tm, bool withTime) {
  double day = detail::DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  if (!withTime) return day;
  return day + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}
}  // namespace

Date Now() { return Date{SerialOf(ReadClock().tm, true)}; }
Date Today() { return Date{SerialOf(ReadClock().tm, false)}; }

Single Timer() {
  LocalClock c = ReadClock();
  double secs = c.tm.tm_hour * 3600.0 + c.tm.tm_min * 60.0 + c.tm.tm_sec + c.nanos / 1e9;
  return static_cast<Single>(secs);
}

}  // namespace vb
