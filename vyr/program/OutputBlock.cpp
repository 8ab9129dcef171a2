#include "vyr/program/OutputBlock.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/WorkBack.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;
namespace wiz = vyr::modVyrWiz;
namespace scr = vyr::modVyrScript;


struct OutputType {
  const char* name;  // the type setting is "O1" and this
  char code;         // second character of "O1Config"
};
constexpr OutputType kTypes[] = {
    {"Curren", '0'}, {"VolTag", '1'}, {"FreqHi", '2'}, {"PWModu", '3'}, {"FreqLo", '5'},
};
constexpr char kPulseCode = '4';  // known to the module, not to this tool
constexpr vb::Integer kNoSource = 255;

// Counts of the module's output timer: 921.6 per unit of PWM value, a
// 921600 Hz clock for the frequency outputs.
constexpr double kPwmCounts = 921.6;
constexpr double kPwmFactor = 9.216;
constexpr vb::Integer kPwmCalFac = 9216;
constexpr double kFrequencyClock = 921600.0;
constexpr double kScaleFDivisor = 2000.0;

const OutputType* TypeBySetting(const std::string& setting) {
  for (const auto& t : kTypes)
    if (setting == std::string("O1") + t.name) return &t;
  return nullptr;
}

const OutputType* TypeByCode(char code) {
  for (const auto& t : kTypes)
    if (code == t.code) return &t;
  return nullptr;
}

// The configuration value as text, padded to two characters.
std::string ConfigText(const vb::Value& value) { return vb::Left(vb::CStr(value) + "  ", 2); }

class OutputProgrammer {
 public:
  OutputProgrammer(ProgramEnv& env, Recordset& settings, Recordset& image, const std::string& moduleId)
      : env_(env), settings_(settings), image_(image), moduleId_(moduleId), trap_(env, "Program O1 error;") {}

  bool Run() {
    // A kept image holds the configuration text "O1Config" starts from;
    // else it starts from two blanks.
    if (env_.model().keepsImage)
      trap_.Step([&] { config_ = ConfigText(scr::ScriptReadValue(env_.script, moduleId_, image_, "O1Config", false)); });
    std::string type;
    trap_.Step([&] { type = wiz::ResultsReadValue(settings_, "O1Type", "O1NotSet"); });
    if (type == "O1NotSet") {
      config_ = "?" + config_.substr(0, 1);
      trap_.Step([&] { Put(vb::Value(config_), "O1Config"); });
      return true;
    }
    trap_.Step([&] {
      const std::string unit = wiz::ResultsReadValue(settings_, "O1RanUnt", "N");
      Put(vb::Value(scr::GetPlaceInList(env_.Store(), "RanUnt", unit)), "O1RanUnt");
    });
    trap_.Step([&] { CodeSource(); });
    trap_.Step([&] { type = CodeType(); });
    ReadSpans();
    Calibrate(type);
    WriteScale();
    WriteLimits();
    trap_.Step([&] { Put(vb::Value(config_), "O1Config"); });
    return result_;
  }

 private:
  void Put(const vb::Value& value, const std::string& key) {
    env_.state.LastWriteResult = scr::ScriptWriteValueTo(env_.script, moduleId_, image_, value, key);
  }
  void PutSingle(double value, const std::string& key) { Put(vb::Value(vb::CSng(vb::Value(value))), key); }

  // The setting's leading number in single precision.
  vb::Single Number(const std::string& key, const std::string& def) {
    return modVyr::ReadSingle(wiz::ResultsReadValue(settings_, key, def));
  }
  void ReadNumber(vb::Single& target, const std::string& key, const std::string& def) {
    trap_.Step([&] { target = Number(key, def); });
  }

  void CodeSource() {
    const vb::Integer source = wiz::SourceCode(env_.model(), wiz::ResultsReadValue(settings_, "O1Source", "N"));
    if (source == kNoSource) {
      env_.Report(ReportErrorShowTrace, "O1 " + modVyr::GetMessage(env_.model(), env_.script.mainDb, "NoSource"));
      result_ = false;
      return;
    }
    config_[0] = static_cast<char>('0' + source);
  }

  std::string CodeType() {
    const std::string type = wiz::ResultsReadValue(settings_, "O1Type", "N");
    if (const OutputType* t = TypeBySetting(type)) config_[1] = t->code;
    else env_.Report(ReportErrorShowTrace, "Unknown O1:" + type);
    return type;
  }

  // The linear map of the Cal domain onto the Val domain.
  void ReadSpans() {
    ReadNumber(calMin_, "O1CalMin", "0");
    ReadNumber(calMax_, "O1CalMax", "0");
    ReadNumber(valMin_, "O1ValMin", "");
    ReadNumber(valMax_, "O1ValMax", "");
    trap_.Step([&] { slope_ = vb::Divide(double(valMax_) - valMin_, double(calMax_) - calMin_); });
    if (slope_) trap_.Step([&] { intercept_ = valMin_ - *slope_ * calMin_; });
  }

  // Scale and offset as factor x the map; neither when the map or the
  // factor failed, so no value of an earlier step is written for them.
  void ScaleBy(const std::optional<double>& slopeFactor, const std::optional<double>& interceptFactor) {
    scale_.reset();
    offset_.reset();
    if (slope_ && slopeFactor) trap_.Step([&] { scale_ = *slope_ * *slopeFactor; });
    if (intercept_ && interceptFactor) trap_.Step([&] { offset_ = *intercept_ * *interceptFactor; });
  }

  void Calibrate(const std::string& type) {
    if (type == "O1PWModu") {
      vb::Single pwm = 0;
      ReadNumber(pwm, "O1PwmVal", "");
      trap_.Step([&] { Put(vb::Value(vb::CLng(vb::Value(double(pwm) * kPwmCounts))), "O1PwmK1"); });
      std::optional<double> f;
      trap_.Step([&] { f = vb::CSng(vb::Value(double(pwm) * kPwmFactor)); });
      ScaleBy(f, f);
      trap_.Step([&] { Put(vb::Value(kPwmCalFac), "O1CalFac"); });
      trap_.Step([&] { Put(vb::Value(vb::Integer{1}), "O1MulFac"); });
    } else if (type == "O1FreqLo" || type == "O1FreqHi") {
      ScaleBy(1 / kFrequencyClock, 1 / kFrequencyClock);
      trap_.Step([&] { Put(vb::Value(1 / kFrequencyClock), "O1CalFac"); });
      trap_.Step([&] { Put(vb::Value(vb::Integer{1}), "O1MulFac"); });
    } else if (type == "O1VolTag" || type == "O1Curren") {
      CalibrateFromConstants(type == "O1VolTag" ? "O1Vol" : "O1Cur");
    }
  }

  // The voltage and current outputs are calibrated at the factory: K6 and K7
  // live in the module and come from it when the image lacks them.
  void CalibrateFromConstants(const std::string& prefix) {
    std::optional<vb::Single> slope, intercept, k6, k7;
    if (slope_) trap_.Step([&] { slope = vb::CSng(vb::Value(*slope_)); });
    if (intercept_) trap_.Step([&] { intercept = vb::CSng(vb::Value(*intercept_)); });
    auto constant = [&](std::optional<vb::Single>& k, const std::string& key) {
      trap_.Step([&] { k = vb::CSng(scr::ScriptReadValue(env_.script, moduleId_, image_, key, false)); });
    };
    constant(k6, prefix + "K6");
    constant(k7, prefix + "K7");
    scale_.reset();
    offset_.reset();
    if (k6 && slope) trap_.Step([&] { scale_ = double(*k6) * *slope; });
    if (k6 && k7 && intercept) trap_.Step([&] { offset_ = double(*intercept) * *k6 + *k7; });
    if (k6) trap_.Step([&] { Put(vb::Value(*k6), "O1CalFac"); });
    if (k7) trap_.Step([&] { Put(vb::Value(*k7), "O1MulFac"); });
  }

  void WriteScale() {
    if (scale_) trap_.Step([&] { PutSingle(*scale_, "O1Scale"); });
    if (offset_) trap_.Step([&] { PutSingle(*offset_, "O1Offset"); });
    bool scaleF = false;
    if (scale_) scaleF = trap_.Step([&] { PutSingle(*scale_ / kScaleFDivisor, "O1ScaleF"); });
    // OffsetF is taken from ScaleF as the image holds it after coding.
    if (!scaleF) return;
    trap_.Step([&] {
      const vb::Single coded = vb::CSng(scr::ScriptReadValue(env_.script, moduleId_, image_, "O1ScaleF", true));
      const double span = double(modVyr::MaxSingle(calMin_, calMax_)) - modVyr::MinSingle(calMin_, calMax_);
      PutSingle(coded * span, "O1OffsetF");
    });
  }

  // The limits mapped back onto the Cal range taken low to high (the Val
  // range keeps its order).
  void WriteLimits() {
    vb::Single limMin = 0, limMax = 0;
    ReadNumber(limMin, "O1LimMin", "0");
    ReadNumber(limMax, "O1LimMax", "0");
    const double lo = modVyr::MinSingle(calMin_, calMax_);
    const double hi = modVyr::MaxSingle(calMin_, calMax_);
    auto limit = [&](vb::Single lim, const std::string& key) {
      trap_.Step([&] { PutSingle(vb::Divide((lim - double(valMin_)) * (hi - lo), double(valMax_) - valMin_) + lo, key); });
    };
    limit(limMin, "O1LiMink");
    limit(limMax, "O1LiMaxk");
  }

  ProgramEnv& env_;
  Recordset& settings_;
  Recordset& image_;
  const std::string& moduleId_;
  BlockTrap trap_;
  bool result_ = true;
  std::string config_ = "  ";
  vb::Single calMin_ = 0, calMax_ = 0, valMin_ = 0, valMax_ = 0;
  std::optional<double> slope_, intercept_;
  // Any other type: no factors, zero scale and offset.
  std::optional<double> scale_ = 0.0, offset_ = 0.0;
};

// The output's settings worked back from the cells programming made of
// them. The module holds the map of the source's values (Cal) onto the
// output's (Val) as scale and offset, and the width of the Cal span in
// OffsetF (ScaleF times it): with the output's low end, as the record or
// its range gives it, they fix the rest.
class OutputReader {
 public:
  OutputReader(ProgramEnv& env, Recordset& settings, Recordset& image, const std::string& moduleId, std::string type)
      : env_(env), settings_(settings), image_(image), moduleId_(moduleId), type_(std::move(type)) {}

  void Run() {
    Unit();
    held_ = {Single("O1Scale"), Single("O1Offset"), Single("O1ScaleF"), Single("O1OffsetF")};
    if (type_ == "O1VolTag" || type_ == "O1Curren") {
      const std::string prefix = type_ == "O1VolTag" ? "O1Vol" : "O1Cur";
      const vb::Single k6 = Single(prefix + "K6"), k7 = Single(prefix + "K7");
      if (k6 == 0) return;
      // The map is taken in single precision before the constants.
      coding_ = {k6, k6, k7, true};
    } else if (type_ == "O1PWModu") {
      if (!PwmValue()) return;
    } else if (type_ == "O1FreqLo" || type_ == "O1FreqHi") {
      coding_ = {1 / kFrequencyClock, 1 / kFrequencyClock, 0, false};
    } else {
      return;
    }
    const double slope = held_.scale / coding_.slopeFactor;
    if (slope == 0) return;
    const std::string valMinText = SettingOrRangeDetail(env_, settings_, moduleId_, type_, "O1ValMin");
    const vb::Single valMin = modVyr::ReadSingle(valMinText);
    // The output's high end over the Cal span's width; else the record's or
    // the range's.
    if (held_.scaleF != 0 && held_.offsetF != 0) {
      const double width = double(held_.offsetF) / held_.scaleF;
      // From the output's low end, the span over the width; None when no
      // texts program the cells.
      auto over = [&](vb::Single low) -> std::optional<Span> {
        const std::string valMax = ShortestSame(low + std::fabs(slope) * width, [&](const std::string& t) {
          return !CalSpan(low, modVyr::ReadSingle(t), true).first.empty();
        });
        const auto cal = CalSpan(low, modVyr::ReadSingle(valMax), true);
        if (cal.first.empty()) return std::nullopt;
        return Span{valMax, cal};
      };
      const auto source = SourceSpan(env_, settings_, wiz::ResultsReadValue(settings_, "O1Source", ""));
      auto fits = [&](const Span& s) {
        if (!source) return true;
        const double a = modVyr::ReadSingle(s.cal.first), b = modVyr::ReadSingle(s.cal.second);
        return std::min(a, b) >= source->first && std::max(a, b) <= source->second;
      };
      auto take = [&](const std::string& lowText, const Span& s) {
        Put("O1ValMin", lowText);
        Put("O1ValMax", s.valMax);
        Write(modVyr::ReadSingle(lowText), modVyr::ReadSingle(s.valMax), s.cal);
      };
      const auto own = over(valMin);
      if (own && fits(*own)) return take(valMinText, *own);
      // The record's or range's low end puts the Cal span outside the
      // source's, which the output page refuses: the roundest low end that
      // keeps both Cal ends inside it (Cal min maps to the low end).
      if (source && width <= source->second - source->first) {
        const double intercept = (held_.offset - coding_.offsetAdd) / coding_.interceptFactor;
        const double calLo = slope > 0 ? source->first : source->first + width;
        const double calHi = slope > 0 ? source->second - width : source->second;
        const double a = intercept + slope * calLo, b = intercept + slope * calHi;
        const double slack = 1e-6 * std::max({std::fabs(a), std::fabs(b), 1.0});
        std::optional<Span> found;
        if (RoundestIn(std::min(a, b) - slack, std::max(a, b) + slack, [&](const std::string& t) {
              found = over(modVyr::ReadSingle(t));
              if (!found || !fits(*found)) return false;
              take(t, *found);
              return true;
            }))
          return;
      }
      if (own) return take(valMinText, *own);
    }
    const vb::Single valMax = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type_, "O1ValMax"));
    if (valMax == valMin) return;
    const auto cal = CalSpan(valMin, valMax, false);
    if (!cal.first.empty()) Write(valMin, valMax, cal);
  }

 private:
  // How programming codes the map: scale = slope x slopeFactor, offset =
  // intercept x interceptFactor + offsetAdd.
  struct Coding {
    double slopeFactor = 0, interceptFactor = 0, offsetAdd = 0;
    bool singleMap = false;  // slope and intercept rounded to single first
  };
  struct Cells {
    vb::Single scale = 0, offset = 0, scaleF = 0, offsetF = 0;
  };
  // The output's high end and the Cal span over it, as texts.
  struct Span {
    std::string valMax;
    std::pair<std::string, std::string> cal;
  };

  // The PWM value from its count, and the coding it gives; false when the
  // factor is 0. A value finer than its count: the one whose factor gives
  // the cells over the record's or range's output span (factor = scale x
  // the Cal width / the output span), else the shortest of the count.
  bool PwmValue() {
    const vb::Long counts = vb::CLng(Cell("O1PwmK1"));
    auto coded = [&](const std::string& t) {
      const double f = vb::CSng(vb::Value(double(modVyr::ReadSingle(t)) * kPwmFactor));
      coding_ = {f, f, 0, false};
      return f != 0 && vb::CLng(vb::Value(double(modVyr::ReadSingle(t)) * kPwmCounts)) == counts;
    };
    std::string pwm;
    const vb::Single valMin = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type_, "O1ValMin"));
    const vb::Single valMax = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type_, "O1ValMax"));
    if (held_.scaleF != 0 && held_.offsetF != 0 && valMax != valMin) {
      const double width = double(held_.offsetF) / held_.scaleF;
      const double factor = std::fabs(double(held_.scale)) * width / std::fabs(double(valMax) - valMin);
      auto exact = [&](const std::string& t) { return coded(t) && !CalSpan(valMin, valMax, true).first.empty(); };
      pwm = ShortestSame(factor / kPwmFactor, exact);
      if (!exact(pwm)) pwm.clear();
    }
    if (pwm.empty()) pwm = ShortestSame(counts / kPwmCounts, coded);
    Put("O1PwmVal", pwm);
    coded(pwm);
    return coding_.slopeFactor != 0;
  }

  // The cells programming makes of the Cal span calMin to calMax over
  // valMin to valMax; nothing when the span is empty.
  std::optional<Cells> Programmed(double calMin, double calMax, double valMin, double valMax) const {
    if (calMin == calMax) return std::nullopt;
    double slope = (valMax - valMin) / (calMax - calMin);
    double intercept = valMin - slope * calMin;
    if (coding_.singleMap) {
      slope = vb::CSng(vb::Value(slope));
      intercept = vb::CSng(vb::Value(intercept));
    }
    const double scale = slope * coding_.slopeFactor;
    Cells out;
    out.scale = vb::CSng(vb::Value(scale));
    out.offset = vb::CSng(vb::Value(intercept * coding_.interceptFactor + coding_.offsetAdd));
    out.scaleF = vb::CSng(vb::Value(scale / kScaleFDivisor));
    out.offsetF = vb::CSng(vb::Value(double(out.scaleF) * (std::max(calMin, calMax) - std::min(calMin, calMax))));
    return out;
  }

  // The shortest texts of the Cal span that, over valMin to valMax,
  // program the scale and offset the module holds (and its OffsetF when
  // withWidth); empty texts when none do.
  std::pair<std::string, std::string> CalSpan(vb::Single valMin, vb::Single valMax, bool withWidth) const {
    const double slope = held_.scale / coding_.slopeFactor;
    const double intercept = (held_.offset - coding_.offsetAdd) / coding_.interceptFactor;
    // intercept = ValMin - slope x CalMin; CalMax - CalMin = (ValMax - ValMin) / slope.
    const double calMin = (valMin - intercept) / slope;
    const double calMax = calMin + (double(valMax) - valMin) / slope;
    return ShortestSamePair(calMin, calMax, [&](const std::string& lo, const std::string& hi) {
      const auto got = Programmed(modVyr::ReadSingle(lo), modVyr::ReadSingle(hi), valMin, valMax);
      return got && got->scale == held_.scale && got->offset == held_.offset &&
             (!withWidth || (got->scaleF == held_.scaleF && got->offsetF == held_.offsetF));
    });
  }

  void Write(vb::Single valMin, vb::Single valMax, const std::pair<std::string, std::string>& cal) {
    Put("O1CalMin", cal.first);
    Put("O1CalMax", cal.second);
    Limits(modVyr::ReadSingle(cal.first), modVyr::ReadSingle(cal.second), valMin, valMax);
  }

  vb::Value Cell(const std::string& key) { return scr::ScriptReadValue(env_.script, moduleId_, image_, key, false); }
  vb::Single Single(const std::string& key) {
    const vb::Value v = Cell(key);
    return v.Type() == vb::VarType::Boolean ? vb::Single{0} : vb::CSng(v);
  }
  void Put(const std::string& key, const std::string& value) {
    wiz::ResultsReplaceRec(env_.script.report, settings_, key, value, moduleId_);
  }

  // The unit's place in the unit list, as programming wrote it; of two
  // units at one place, the range's.
  void Unit() {
    const vb::Long place = vb::CLng(Cell("O1RanUnt"));
    if (place <= 0 || place >= scr::kNotInList) return;
    const std::string unit = scr::EntryAtPlace(env_.Store(), "RanUnt", static_cast<vb::Integer>(place),
                                               RangeDetail(env_, type_, "O1RanUnt"));
    if (!unit.empty()) Put("O1RanUnt", unit);
  }

  // LiMink = (LimMin - ValMin) x (hi - lo) / (ValMax - ValMin) + lo, Cal
  // taken low to high.
  void Limits(double calMin, double calMax, vb::Single valMin, vb::Single valMax) {
    const double lo = std::min(calMin, calMax), hi = std::max(calMin, calMax);
    if (hi == lo) return;
    for (const auto& [cell, key] : {std::pair<const char*, const char*>{"O1LiMink", "O1LimMin"}, {"O1LiMaxk", "O1LimMax"}}) {
      const vb::Single held = Single(cell);
      const double exact = (held - lo) * (double(valMax) - valMin) / (hi - lo) + valMin;
      Put(key, ShortestSame(exact, [&](const std::string& t) {
            const double lim = modVyr::ReadSingle(t);
            return vb::CSng(vb::Value((lim - double(valMin)) * (hi - lo) / (double(valMax) - valMin) + lo)) == held;
          }));
    }
  }

  ProgramEnv& env_;
  Recordset& settings_;
  Recordset& image_;
  const std::string& moduleId_;
  const std::string type_;
  Coding coding_;
  Cells held_;
};

}  // namespace

bool ProgramOutput(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  return OutputProgrammer(env, settings, image, moduleId).Run();
}

bool ReadOutput(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  bool result = true;
  BlockTrap trap(env, "Read O1 error;");
  const bool ran = trap.Step([&] {
    const std::string config = ConfigText(scr::ScriptReadValue(env.script, moduleId, image, "O1Config", false));
    auto replace = [&](const std::string& key, const std::string& value) {
      wiz::ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
    };
    if (config[0] == '?') {
      replace("O1Type", "O1NotSet");
      return;
    }
    std::string name;
    if (config[1] == kPulseCode) {
      env.Report(ReportErrorShowTrace, "O1 Pulse output not supported");
      result = false;
    } else {
      const OutputType* t = TypeByCode(config[1]);
      name = t ? t->name : "NotSet";
    }
    replace("O1Type", "O1" + name);
    replace("O1Source", wiz::SourceName(env.model(), vb::CInt(vb::Value(vb::Val(config.substr(0, 1))))));
    if (name != "NotSet") OutputReader(env, settings, image, moduleId, "O1" + name).Run();
  });
  return ran && result;
}

}  // namespace vyr::program
