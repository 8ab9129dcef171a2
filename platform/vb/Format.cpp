// Format(value, mask) with the old runtime's user-defined and named masks,
// in the US regional settings ("." decimal point, "," thousands mark).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/vb/Detail.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vb {
namespace {

using detail::Digits;

struct Tok {
  enum Kind { Zero, Hash, Point, Comma, Percent, Exp, Lit } kind;
  std::string text;  // Lit: the text; Exp: the letter and the sign character
  bool IsDigit() const { return kind == Zero || kind == Hash; }
};

std::vector<std::string> SplitSections(const std::string& mask) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '"') {
      size_t e = mask.find('"', i + 1);
      if (e == std::string::npos) e = mask.size() - 1;
      out.back() += mask.substr(i, e - i + 1);
      i = e;
    } else if (c == '\\' && i + 1 < mask.size()) {
      out.back() += mask.substr(i, 2);
      ++i;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::vector<Tok> Tokenize(const std::string& sec) {
  std::vector<Tok> t;
  bool point = false, exp = false;
  for (size_t i = 0; i < sec.size(); ++i) {
    char c = sec[i];
    if (c == '"') {
      size_t e = sec.find('"', i + 1);
      if (e == std::string::npos) e = sec.size();
      t.push_back({Tok::Lit, sec.substr(i + 1, e - i - 1)});
      i = e;
    } else if (c == '\\') {
      if (i + 1 < sec.size()) t.push_back({Tok::Lit, std::string(1, sec[++i])});
    } else if (c == '0') {
      t.push_back({Tok::Zero, "0"});
    } else if (c == '#') {
      t.push_back({Tok::Hash, "#"});
    } else if (c == '.' && !point && !exp) {
      point = true;
      t.push_back({Tok::Point, "."});
    } else if (c == ',' && !exp) {
      t.push_back({Tok::Comma, ","});
    } else if (c == '%') {
      t.push_back({Tok::Percent, "%"});
    } else if ((c == 'E' || c == 'e') && !exp && i + 1 < sec.size() && (sec[i + 1] == '+' || sec[i + 1] == '-')) {
      exp = true;
      t.push_back({Tok::Exp, std::string{c, sec[i + 1]}});
      ++i;
    } else {
      t.push_back({Tok::Lit, std::string(1, c)});
    }
  }
  return t;
}

// Writes `digits` into the integer placeholders from the right; digits left
// over go in front of the first placeholder, placeholders left over write
// "0" for 0 and nothing for #.
void FillInteger(const std::vector<Tok>& t, const std::vector<size_t>& places, const std::string& digits,
                 bool grouping, std::vector<std::string>& piece) {
  if (places.empty()) return;
  if (grouping) {
    size_t width = 0;
    for (size_t k = 0; k < places.size(); ++k)
      if (t[places[k]].kind == Tok::Zero) { width = places.size() - k; break; }
    std::string d = digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
    std::string g;
    for (size_t k = 0; k < d.size(); ++k) {
      if (k > 0 && (d.size() - k) % 3 == 0) g += ',';
      g += d[k];
    }
    piece[places.front()] = g;
    return;
  }
  size_t left = digits.size();
  for (size_t k = places.size(); k-- > 0;) {
    if (left > 0) piece[places[k]] = std::string(1, digits[--left]);
    else piece[places[k]] = t[places[k]].kind == Tok::Zero ? "0" : "";
  }
  if (left > 0) piece[places.front()] = digits.substr(0, left) + piece[places.front()];
}

std::string FormatSection(const std::vector<Tok>& t, Digits d, bool minus) {
  size_t pointAt = t.size(), expAt = t.size();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Tok::Point && pointAt == t.size()) pointAt = i;
    if (t[i].kind == Tok::Exp && expAt == t.size()) expAt = i;
  }
  size_t intEnd = std::min(pointAt, expAt);
  std::vector<size_t> intPlaces, fracPlaces, expPlaces;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i].IsDigit()) continue;
    if (i < intEnd) intPlaces.push_back(i);
    else if (i < expAt) fracPlaces.push_back(i);
    else expPlaces.push_back(i);
  }
  // A comma between integer placeholders groups thousands; commas after the
  // last one (before the point) divide by 1000 each.
  bool grouping = false;
  int scale = 0;
  std::vector<bool> commaShown(t.size(), false);
  for (size_t i = 0; i < intEnd; ++i) {
    if (t[i].kind != Tok::Comma) continue;
    bool before = !intPlaces.empty() && intPlaces.front() < i;
    bool after = !intPlaces.empty() && intPlaces.back() > i;
    if (before && after) grouping = true;
    else if (before) scale += 3;
    else commaShown[i] = true;
  }
  int percent = 0;
  for (const Tok& k : t) if (k.kind == Tok::Percent) percent += 2;
  if (!d.digits.empty()) d.point += percent - scale;

  const int nFrac = static_cast<int>(fracPlaces.size());
  std::string intDigits, fracDigits;
  int exponent = 0;
  if (expAt < t.size()) {
    // The mantissa has as many integer digits as the mask has "0" places
    // before the point (at least one); "#" places there stay empty.
    int mantInt = 0;
    for (size_t i : intPlaces) mantInt += t[i].kind == Tok::Zero;
    mantInt = std::max(mantInt, 1);
    const size_t width = static_cast<size_t>(mantInt + nFrac);
    if (!d.digits.empty()) {
      d = detail::RoundSignificant(d, mantInt + nFrac);
      exponent = d.point - mantInt;
    }
    std::string all = d.digits + std::string(width - std::min(d.digits.size(), width), '0');
    intDigits = all.substr(0, static_cast<size_t>(mantInt));
    fracDigits = all.substr(static_cast<size_t>(mantInt), static_cast<size_t>(nFrac));
    while (!intDigits.empty() && intDigits[0] == '0') intDigits.erase(0, 1);
  } else {
    d = detail::RoundDecimals(d, nFrac);
    if (d.point > 0) {
      intDigits = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(d.point)));
      intDigits += std::string(static_cast<size_t>(d.point) - intDigits.size(), '0');
    }
    std::string frac = d.point < 0 ? std::string(static_cast<size_t>(-d.point), '0') + d.digits
                                   : d.digits.substr(std::min(d.digits.size(), static_cast<size_t>(d.point)));
    frac.resize(static_cast<size_t>(nFrac), '0');
    fracDigits = frac;
  }

  std::vector<std::string> piece(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].kind == Tok::Lit || t[i].kind == Tok::Percent || t[i].kind == Tok::Point || commaShown[i])
      piece[i] = t[i].text;
  FillInteger(t, intPlaces, intDigits, grouping, piece);
  if (intPlaces.empty() && !intDigits.empty()) {
    size_t at = pointAt < t.size() ? pointAt : (fracPlaces.empty() ? 0 : fracPlaces.front());
    if (at < t.size()) piece[at] = intDigits + piece[at];
  }
  // Fraction: "#" places drop trailing zeros, "0" places keep them.
  int lastShown = nFrac - 1;
  while (lastShown >= 0 && t[fracPlaces[static_cast<size_t>(lastShown)]].kind == Tok::Hash &&
         fracDigits[static_cast<size_t>(lastShown)] == '0')
    --lastShown;
  for (int k = 0; k <= lastShown; ++k) piece[fracPlaces[static_cast<size_t>(k)]] = fracDigits.substr(static_cast<size_t>(k), 1);
  if (expAt < t.size()) {
    const Tok& e = t[expAt];
    std::string sign = exponent < 0 ? "-" : (e.text[1] == '+' ? "+" : "");
    piece[expAt] = std::string(1, e.text[0]) + sign;
    std::string ed = std::to_string(exponent < 0 ? -exponent : exponent);
    if (ed == "0") ed.clear();
    FillInteger(t, expPlaces, ed, false, piece);
  }
  std::string out = minus ? "-" : "";
  for (const std::string& p : piece) out += p;
  return out;
}

// A negative value that rounds to nothing keeps its sign ("-0.00"), as the
// old runtime wrote it.
std::string FormatNumber(double v, int precision, const std::string& mask) {
  std::vector<std::string> sec = SplitSections(mask);
  Digits d = detail::DecimalDigits(v, precision);
  const std::string* use = &sec[0];
  bool minus = v < 0;
  if (v < 0 && sec.size() > 1 && !sec[1].empty()) {
    use = &sec[1];
    minus = false;
  } else if (v == 0 && sec.size() > 2 && !sec[2].empty()) {
    use = &sec[2];
  }
  return FormatSection(Tokenize(*use), d, minus);
}

std::string LowerText(std::string s) {
  for (char& c : s) c = detail::LowerChar(c);
  return s;
}

// The named masks, in the US regional settings.
const char* NamedNumberMask(const std::string& lower) {
  if (lower == "currency") return "$#,##0.00;($#,##0.00)";
  if (lower == "fixed") return "0.00";
  if (lower == "standard") return "#,##0.00";
  if (lower == "percent") return "0.00%";
  if (lower == "scientific") return "0.00E+00";
  return nullptr;
}
const char* NamedDateMask(const std::string& lower) {
  if (lower == "long date") return "dddd, mmmm d, yyyy";
  if (lower == "medium date") return "dd-mmm-yy";
  if (lower == "short date") return "m/d/yyyy";
  if (lower == "long time") return "h:mm:ss AM/PM";
  if (lower == "medium time") return "hh:mm AM/PM";
  if (lower == "short time") return "hh:mm";
  return nullptr;
}

int PrecisionOf(const Value& v) { return v.Type() == VarType::Single ? 7 : 15; }

}  // namespace

std::string Format(const Value& v, const std::string& mask) {
  if (v.IsNull()) return "";
  const std::string lower = LowerText(mask);
  const bool isDate = v.Type() == VarType::Date;

  // A text is formatted as the number or date it holds, else left as it is.
  if (v.IsString()) {
    const std::string& s = v.Get<std::string>();
    if (mask.empty()) return s;
    double serial = 0;
    if (IsDate(v) && detail::ParseDateText(s, serial) &&
        (lower == "general date" || NamedDateMask(lower) || detail::IsDateMask(mask)))
      return Format(Value(Date{serial}), mask);
    if (!IsNumeric(v)) return s;
    return Format(Value(v.ToDouble()), mask);
  }
  if (mask.empty()) {
    if (isDate) return detail::GeneralDate(v.Get<Date>().serial);
    return v.IsEmpty() ? "" : v.ToString();
  }
  double x = v.ToDouble();
  if (!std::isfinite(x)) Raise(err::Overflow);  // no old number held these
  if (lower == "general number") return detail::GeneralNumber(x, PrecisionOf(v));
  if (lower == "yes/no") return x != 0 ? "Yes" : "No";
  if (lower == "true/false") return x != 0 ? "True" : "False";
  if (lower == "on/off") return x != 0 ? "On" : "Off";
  if (lower == "general date") return detail::GeneralDate(x);
  if (const char* m = NamedDateMask(lower)) return detail::FormatDateMask(x, m);
  if (const char* m = NamedNumberMask(lower)) return FormatNumber(x, PrecisionOf(v), m);
  if (detail::IsDateMask(mask)) return detail::FormatDateMask(x, mask);
  return FormatNumber(x, PrecisionOf(v), mask);
}

}  // namespace vb
