#include "vyr/wizard/FieldValidation.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/WizardSources.h"

namespace vyr::modWizShared {

namespace {

const char* const kCrLf = "\r\n";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Text(const platform::db::Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }

// The row of key among the page's rows, or false. Keys compare as the
// database compares them.
bool FindRow(platform::db::Recordset& rows, const std::string& key) {
  rows.FindFirst("Key = " + SqlText(key));
  return !rows.NoMatch();
}

// A fixed limit of the range type: the row's Value, or nothing when the row
// holds none (a definition fault, reported like a wrong limit key).
std::optional<std::string> FixedLimit(const platform::db::Recordset& rows) {
  const vb::Value v = rows.Get("Value");
  if (v.IsNull() || modVyr::VarToStr(v).empty()) return std::nullopt;
  return modVyr::VarToStr(v);
}

vb::Single AsSingle(double v) { return vb::CSng(vb::Value(v)); }
vb::Single FieldSingle(const CheckedFields& f, int n) { return AsSingle(vb::Val(f[static_cast<size_t>(n)].text)); }
std::string SingleText(vb::Single v) { return modVyr::VarToStr(vb::Value(v)); }

// The first enabled position whose tag is key (exact), or -1.
int FieldOfKey(const CheckedFields& f, const std::string& key) {
  for (int k = 0; k < kFields; ++k)
    if (f[static_cast<size_t>(k)].enabled && f[static_cast<size_t>(k)].tag == key) return k;
  return -1;
}

// Whether the value fits its type's range: single precision, or rounded
// (halves to even) to 16 or 32 bits.
bool FitsType(const std::string& valType, double v) {
  if (valType == "S") return std::fabs(v) <= FLT_MAX;
  const double whole = std::nearbyint(v);
  if (valType == "I") return whole >= -32768.0 && whole <= 32767.0;
  return whole >= -2147483648.0 && whole <= 2147483647.0;
}

class FieldCheck {
 public:
  FieldCheck(CheckedFields& fields, int n, platform::db::Recordset& rows, const PageBounds& bounds,
             std::string& messages)
      : fields_(fields), f_(fields[static_cast<size_t>(n)]), rows_(rows), bounds_(bounds), messages_(messages) {}

  void Run() {
    const std::string key = f_.tag;
    if (key.size() >= 5 && key.substr(2, 3) == "urc") return;  // a source's range, shown only
    if (!FindRow(rows_, key)) {
      Fail(f_.caption + " Key:" + key + " not found.");
      return;
    }
    const std::string valType = Text(rows_, "ValType");
    if (valType != "S" && valType != "I" && valType != "L") return;
    const std::string greater = Text(rows_, "Greater");
    const std::string less = Text(rows_, "Less");
    std::string line;
    if (!modVyrWiz::CheckNumeric(f_.text, line, f_.caption)) {
      Fail(line);
      return;
    }
    v_ = vb::Val(f_.text);
    Step([&] {
      if (!FitsType(valType, v_)) Fail(f_.caption + " is out of range.");
    });
    if (valType == "S" && bounds_.unitConversion) {
      if (EndsWith(key, "EngMin")) {
        Step([&] { Range(bounds_.ranMinText, fields_[7].text); });
        return;
      }
      if (EndsWith(key, "EngMax")) {
        Step([&] { Range(fields_[6].text, bounds_.ranMaxText); });
        return;
      }
    }
    Step([&] { Lower(greater); });
    if (!f_.red) Step([&] { Upper(less); });
  }

 private:
  // One check; a failure inside it leaves the colour as it stands and goes
  // on with the next.
  template <class F>
  void Step(F&& f) {
    try {
      f();
    } catch (const vb::RuntimeError&) {
    }
  }
  void Fail(const std::string& line) {
    f_.red = true;
    messages_ += line + kCrLf;
  }
  void Verdict(bool failed, const std::string& line) {
    if (failed) Fail(line);
    else f_.red = false;
  }
  void Range(const std::string& first, const std::string& second) {
    std::string line;
    f_.red = !modVyr::CheckRange(f_.text, f_.caption, first, second, line);
    messages_ += line;
  }

  // The source's span on fields 6 and 7. A source whose range was never
  // set (an equation's memory, whose range no module cell holds) shows
  // neither, or the same text twice: no span to bound a trip by.
  bool SourceHasRange() const {
    const std::string& min = fields_[6].text;
    const std::string& max = fields_[7].text;
    return !(vb::Trim(min).empty() && vb::Trim(max).empty()) && min != max;
  }

  void Lower(std::string g) {
    if (EndsWith(g, "TriLow") && !fields_[1].enabled) g = "Source??EngMin+";
    if (g == "CalWin") return Range(bounds_.minBoundText, bounds_.maxBoundText);
    if (g == "CalMin")
      return Verdict(v_ < vb::Val(bounds_.minBoundText), f_.caption + " must be >=" + bounds_.minBoundText);
    if (g == "LookMin")
      return Verdict(v_ < vb::Val(bounds_.ranMinText), f_.caption + " must be >=" + bounds_.ranMinText);
    if (g == "Source??EngMin" || g == "Source??EngMin+") {
      if (!SourceHasRange()) return Verdict(false, "");
      const vb::Single lim = modVyr::MinSingle(FieldSingle(fields_, 6), FieldSingle(fields_, 7));
      return Verdict(AsSingle(v_) < lim, f_.caption + " must be >=" + SingleText(lim));
    }
    if (g == "-S") return Verdict(v_ < -1.4E45, f_.caption + " must be >= -1.4E45");
    if (!FindRow(rows_, g)) return Fail(g + " missing property.");
    const std::string use = Text(rows_, "Use");
    if (use == "i" || use == "ri") {
      const auto lim = FixedLimit(rows_);
      if (!lim) return Fail(f_.caption + " has incorrect min key");
      return Verdict(v_ < vb::Val(*lim), f_.caption + " must be >=" + *lim);
    }
    if (use == "t") {
      const int k = FieldOfKey(fields_, g);
      if (k < 0) return Fail(f_.caption + " has incorrect min key");
      const CheckedField& other = fields_[static_cast<size_t>(k)];
      return Verdict(!(v_ > vb::Val(other.text)), f_.caption + " must be >" + other.caption);
    }
    Fail(f_.caption + " has incorrect min key");
  }

  void Upper(const std::string& u) {
    if (u == "CalWin") return;  // tested with the lower limit
    if (u == "CalMax")
      return Verdict(v_ > vb::Val(bounds_.maxBoundText), f_.caption + " must be <=" + bounds_.maxBoundText);
    if (u == "LookMax")
      return Verdict(v_ > vb::Val(bounds_.ranMaxText), f_.caption + " must be <=" + bounds_.ranMaxText);
    if (u == "Source??EngMax") {
      if (!SourceHasRange()) return Verdict(false, "");
      const vb::Single lim = modVyr::MaxSingle(FieldSingle(fields_, 6), FieldSingle(fields_, 7));
      return Verdict(AsSingle(v_) > lim, f_.caption + " must be <=" + SingleText(lim));
    }
    if (u == "+S") return Verdict(v_ > 3.4E+38, f_.caption + " must be <= 3.4E+38");
    if (!FindRow(rows_, u)) return Fail(u + " missing property.");
    const std::string use = Text(rows_, "Use");
    if (use == "a" || use == "ra") {
      const auto lim = FixedLimit(rows_);
      if (!lim) return Fail(f_.caption + " has incorrect max key");
      return Verdict(v_ > vb::Val(*lim), f_.caption + " must be <=" + *lim);
    }
    if (use == "t") {
      const int k = FieldOfKey(fields_, u);
      if (k < 0) return Fail(f_.caption + " has incorrect max key");
      const CheckedField& other = fields_[static_cast<size_t>(k)];
      return Verdict(!(v_ < vb::Val(other.text)), f_.caption + " must be <" + other.caption);
    }
    Fail(f_.caption + " has incorrect max key");
  }

  CheckedFields& fields_;
  CheckedField& f_;
  platform::db::Recordset& rows_;
  const PageBounds& bounds_;
  std::string& messages_;
  double v_ = 0.0;
};

// A bound of a field's check that lies on the page's spans rather than in
// another field or a fixed limit: its value and its text.
struct SpanBound {
  double value;
  std::string text;
};

// The lower (or upper) end of the source's engineering span on fields 6
// and 7, as the field shows it; nothing when the source has no span.
std::optional<SpanBound> SourceEnd(const CheckedFields& f, bool upper) {
  const std::string& a = f[6].text;
  const std::string& b = f[7].text;
  if ((vb::Trim(a).empty() && vb::Trim(b).empty()) || a == b) return std::nullopt;
  const bool aFirst = upper ? FieldSingle(f, 6) >= FieldSingle(f, 7) : FieldSingle(f, 6) <= FieldSingle(f, 7);
  const std::string& text = aFirst ? a : b;
  return SpanBound{vb::Val(text), text};
}

std::optional<SpanBound> TextBound(const std::string& text) {
  if (vb::Trim(text).empty()) return std::nullopt;
  return SpanBound{vb::Val(text), text};
}

// The span end a limit keyword names, on the side given.
std::optional<SpanBound> SpanBoundOf(const std::string& keyword, bool upper, const CheckedFields& f,
                                     const PageBounds& b) {
  if (keyword == "CalWin") {
    auto lo = TextBound(b.minBoundText), hi = TextBound(b.maxBoundText);
    if (!lo || !hi) return std::nullopt;
    if (lo->value > hi->value) std::swap(lo, hi);
    return upper ? hi : lo;
  }
  if (keyword == (upper ? "CalMax" : "CalMin")) return TextBound(upper ? b.maxBoundText : b.minBoundText);
  if (keyword == (upper ? "LookMax" : "LookMin")) return TextBound(upper ? b.ranMaxText : b.ranMinText);
  if (upper ? keyword == "Source??EngMax" : (keyword == "Source??EngMin" || keyword == "Source??EngMin+"))
    return SourceEnd(f, upper);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SpanEndFor(const CheckedFields& fields, int n, platform::db::Recordset& detailRows,
                                      const PageBounds& bounds) {
  const CheckedField& f = fields[static_cast<size_t>(n)];
  if (!f.enabled || !FindRow(detailRows, f.tag)) return std::nullopt;
  std::string greater = Text(detailRows, "Greater");
  if (EndsWith(greater, "TriLow") && !fields[1].enabled) greater = "Source??EngMin+";
  const auto low = SpanBoundOf(greater, false, fields, bounds);
  const auto high = SpanBoundOf(Text(detailRows, "Less"), true, fields, bounds);
  // The end on the side the value leaves; a text that is no number takes
  // the lower end where there is one.
  const double v = vb::Val(f.text);
  if (low && (!high || v < low->value || !vb::IsTypedNumber(f.text))) return low->text;
  if (high) return high->text;
  return std::nullopt;
}

void CheckPageFields(CheckedFields& fields, platform::db::Recordset& detailRows, const PageBounds& bounds,
                     std::string& checkMessages) {
  checkMessages.clear();
  for (int n = 0; n < kFields; ++n) {
    if (!fields[static_cast<size_t>(n)].enabled) continue;
    FieldCheck(fields, n, detailRows, bounds, checkMessages).Run();
  }
}

std::string HelperTextOf(const PageMessages& m) {
  std::string text;
  for (const std::string* group :
       {&m.sourceMessages, &m.checkMessages, &m.tableMessages, &m.controlMessages, &m.buildMessages, &m.helperText})
    if (!group->empty()) text += *group + kCrLf;
  return text + m.aboutText;
}

namespace {

CheckedFields FieldsOf(const WizardPage& wiz) {
  CheckedFields fields;
  for (size_t n = 0; n < kFields; ++n) {
    const Label& label = wiz.labField[n];
    fields[n] = {label.Enabled, label.Tag, label.Caption, wiz.txtField[n].Text(), label.ForeColor == Colour::Red};
  }
  return fields;
}

PageBounds BoundsOf(const WizardState& s) {
  return {s.UnitConversion, s.RanMinText, s.RanMaxText, s.MinBoundText, s.MaxBoundText};
}

}  // namespace

std::optional<std::string> SpanEndFor(WizardRun& run, int n) {
  return SpanEndFor(FieldsOf(run.page), n, DetailRowsOf(run), BoundsOf(run.state));
}

void ValidateFields(WizardRun& run) {
  WizardPage& wiz = run.page;
  CheckedFields fields = FieldsOf(wiz);
  CheckPageFields(fields, DetailRowsOf(run), BoundsOf(run.state), run.state.CheckMessages);
  for (size_t n = 0; n < kFields; ++n) {
    Label& label = wiz.labField[n];
    if (fields[n].red) label.ForeColor = Colour::Red;
    else if (label.ForeColor == Colour::Red) label.ForeColor = Colour::WindowText;
  }
}

void ShowWizardMessages(WizardRun& run) {
  const WizardState& s = run.state;
  if (!s.SourceMessages.empty()) run.page.ListTitle[3].ForeColor = Colour::Red;
  run.page.Helper.Text = HelperTextOf({s.SourceMessages, s.CheckMessages, s.TableMessages, s.ControlMessages,
                                       s.BuildMessages, s.HelperText, s.AboutText});
  UpdateNextButton(run);
}

}  // namespace vyr::modWizShared
