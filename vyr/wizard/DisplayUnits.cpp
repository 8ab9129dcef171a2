#include "vyr/wizard/DisplayUnits.h"

#include <optional>
#include <regex>

#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"

namespace vyr::modWizShared {

namespace {

// The units a page converts between, each family with its first unit the
// one the range types and the allowable range are given in.
struct Unit {
  const char* name;
  int family;
};
constexpr Unit kUnits[] = {{"Deg C", 0}, {"Deg F", 0}, {"Deg K", 0}, {"Hz", 1}, {"PPM", 1}};

std::optional<int> FamilyOf(const std::string& unit) {
  for (const Unit& u : kUnits)
    if (unit == u.name) return u.family;
  return std::nullopt;
}

// The value in its family's first unit: the inverse of what
// ConvertDisplayUnit does, so a value shown and converted back is the same.
double ToFirstUnit(double v, const std::string& unit) {
  if (unit == "Deg F") return (v - 32.0) * 5.0 / 9.0;
  if (unit == "Deg K") return v - 273.16;
  if (unit == "PPM") return v / 60.0;
  return v;
}

std::string SingleText(double v) { return vb::CStr(vb::Value(vb::CSng(vb::Value(v)))); }

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The fields that hold the channel's own input and engineering range.
bool IsRangeField(const std::string& tag) {
  if (tag.rfind("Source", 0) == 0) return false;
  for (const char* end : {"ValMin", "ValMax", "EngMin", "EngMax"})
    if (EndsWith(tag, end)) return true;
  return false;
}

}  // namespace

std::string ConvertUnitValue(const std::string& text, const std::string& from, const std::string& to) {
  const auto a = FamilyOf(from), b = FamilyOf(to);
  if (from == to || !a || !b || *a != *b || !vb::IsTypedNumber(text)) return text;
  const std::string first = SingleText(ToFirstUnit(vb::Val(text), from));
  return modVyr::ConvertDisplayUnit(first, to);
}

std::string ConvertUnitRanges(const std::string& text, const std::string& from, const std::string& to) {
  const auto a = FamilyOf(from), b = FamilyOf(to);
  if (from == to || !a || !b || *a != *b) return text;
  // The unit names hold no pattern characters.
  const std::regex range("(-?[0-9]+(?:\\.[0-9]+)?) to (-?[0-9]+(?:\\.[0-9]+)?) " + from + "(?![A-Za-z])");
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), range), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(last, m[0].first);
    out += ConvertUnitValue(m[1].str(), from, to) + " to " + ConvertUnitValue(m[2].str(), from, to) + " " + to;
    last = m[0].second;
  }
  out.append(last, text.cend());
  return out;
}

namespace {

// Converts the range fields of the page that pick takes (and, with units,
// a unit field showing from); then the range type's help.
template <class Pick>
void ConvertPage(WizardRun& run, const std::string& from, const std::string& to, Pick pick, bool units) {
  WizardPage& wiz = run.page;
  {
    BusyScope busy(run.state);
    for (size_t n = 0; n < kFields; ++n) {
      TextBox& box = wiz.txtField[n];
      if (!pick(n) || !wiz.labField[n].Enabled || !box.Enabled) continue;
      if (IsRangeField(wiz.labField[n].Tag)) box.SetText(ConvertUnitValue(box.Text(), from, to));
      else if (units && box.Text() == from) box.SetText(to);
    }
  }
  run.state.AboutText = ConvertUnitRanges(run.state.AboutText, from, to);
}

}  // namespace

void ShowPageInUnit(WizardRun& run, const std::string& from, const std::string& to) {
  if (from == to) return;
  ConvertPage(run, from, to, [](size_t) { return true; }, false);
}

void ShowRangeTypeInUnit(WizardRun& run, const FieldSet& defaulted, const std::string& from, const std::string& to) {
  if (from == to) return;
  ConvertPage(run, from, to, [&](size_t n) { return defaulted[n]; }, true);
}

}  // namespace vyr::modWizShared
