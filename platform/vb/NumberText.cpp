// Number <-> decimal text: the rules every conversion and Format share.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/vb/CNumber.h"
#include "platform/vb/Detail.h"
#include "platform/vb/RuntimeError.h"

namespace vb::detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// "&H..." / "&O..." over the whole text.
bool ParseRadix(const std::string& t, double& out) {
  int base = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
  if (t.size() < 3) return false;
  uint64_t v = 0;
  for (size_t k = 2; k < t.size(); ++k) {
    int d = DigitValue(t[k]);
    if (d >= base) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) Raise(err::Overflow);
  }
  out = RadixValue(v, t.size() - 2, base);
  return true;
}

}  // namespace

double RadixValue(uint64_t value, size_t digits, int base) {
  if (value > 0xFFFFFFFFull) Raise(err::Overflow);
  bool sixteen = base == 16 ? digits <= 4 : (digits <= 6 && value <= 0xFFFF);
  if (sixteen) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool ParseNumericText(const std::string& s, double& out) {
  size_t i = 0, end = s.size();
  while (i < end && IsBlank(s[i])) ++i;
  while (end > i && IsBlank(s[end - 1])) --end;
  if (i == end) return false;
  std::string t = s.substr(i, end - i);
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o'))
    return ParseRadix(t, out);

  std::string clean;  // what strtod reads: no thousands marks, E for D
  size_t k = 0;
  if (t[k] == '+' || t[k] == '-') clean += t[k++];
  bool digits = false;
  while (k < t.size() && (IsDigit(t[k]) || (t[k] == ',' && digits))) {
    if (t[k] != ',') { clean += t[k]; digits = true; }
    ++k;
  }
  if (k < t.size() && t[k] == '.') {
    clean += t[k++];
    while (k < t.size() && IsDigit(t[k])) { clean += t[k++]; digits = true; }
  }
  if (!digits) return false;
  if (k < t.size() && (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd')) {
    clean += 'E';
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) clean += t[k++];
    size_t first = k;
    while (k < t.size() && IsDigit(t[k])) clean += t[k++];
    if (k == first) return false;
  }
  if (k != t.size()) return false;
  double d = CStrtod(clean.c_str());
  if (!std::isfinite(d)) Raise(err::Overflow);
  out = d;
  return true;
}

Digits DecimalDigits(double v, int precision) {
  Digits r;
  if (v == 0 || !std::isfinite(v)) return r;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
  const char* e = buf;
  while (*e && *e != 'e') {
    if (IsDigit(*e)) r.digits += *e;
    ++e;
  }
  r.point = std::atoi(e + 1) + 1;
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

Digits RoundSignificant(Digits d, int significant) {
  if (significant < 0) significant = 0;
  if (static_cast<int>(d.digits.size()) <= significant) return d;
  bool up = d.digits[static_cast<size_t>(significant)] >= '5';
  d.digits.resize(static_cast<size_t>(significant));
  if (up) {
    int k = significant - 1;
    while (k >= 0 && d.digits[static_cast<size_t>(k)] == '9') d.digits[static_cast<size_t>(k--)] = '0';
    if (k >= 0) {
      ++d.digits[static_cast<size_t>(k)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
  return d;
}

Digits RoundDecimals(Digits d, int decimals) {
  int keep = d.point + decimals;
  if (keep < 0 || d.digits.empty()) return Digits{};
  if (keep == 0) {
    // Only the first digit decides: 0.5 rounds to 1, 0.4 to 0.
    if (d.digits[0] >= '5') return Digits{"1", d.point + 1};
    return Digits{};
  }
  return RoundSignificant(std::move(d), keep);
}

std::string GeneralNumber(double v, int precision) {
  if (std::isnan(v)) return "-1.#IND";
  if (std::isinf(v)) return v < 0 ? "-1.#INF" : "1.#INF";
  if (v == 0) return "0";
  Digits d = DecimalDigits(v, precision);
  int exp10 = d.point - 1;
  std::string out = v < 0 ? "-" : "";
  const std::string& s = d.digits;
  if (exp10 < -4 || exp10 >= precision) {
    out += s.substr(0, 1);
    if (s.size() > 1) out += "." + s.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + eb;
  }
  if (d.point <= 0) return out + "0." + std::string(static_cast<size_t>(-d.point), '0') + s;
  if (d.point >= static_cast<int>(s.size()))
    return out + s + std::string(static_cast<size_t>(d.point) - s.size(), '0');
  return out + s.substr(0, static_cast<size_t>(d.point)) + "." + s.substr(static_cast<size_t>(d.point));
}

char UpperChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);  // s caron
    case 0x9C: return static_cast<char>(0x8C);  // oe
    case 0x9E: return static_cast<char>(0x8E);  // z caron
    case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
    default: return c;
  }
}

char LowerChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
  }
}

}  // namespace vb::detail
