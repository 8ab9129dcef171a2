#include "vyr/program/RelayBlock.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/vb/Runtime.h"
#include "vyr/core/NumberText.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

using platform::db::Recordset;

namespace {

// Pulse width needs firmware above this number.
constexpr vb::Long kOldFirmwareNumber = 10601;
// Seconds per count of a pulse-width period (a delay's is modVyr::kDelayStep).
constexpr double kPeriodStep = 0.005;
// The operation character of pulse-width operation.
constexpr char kPulseWidthOperation = '6';
// The power-enable cell: the relay waits for its enable input, or not.
constexpr vb::Integer kPowerEnabled = 2;
constexpr vb::Integer kPowerNotEnabled = 1;

// Where the models' relays differ.
struct RelayRules {
  bool hasPws;              // <R>PWS is programmed as <R>PWM (else refused)
  bool swapsDelaysAtPlace6; // action place 6 swaps the delay keys; code "5" swaps them back
  bool highDigitsAreOnOff;  // read-back of operation digits 8 and 9 as on/off, else refused
};

const RelayRules& Rules(const ProgramEnv& env) {
  static const RelayRules taldo{true, true, true};
  static const RelayRules merin{false, false, false};
  return ByModel(env.model().device, taldo, merin);
}

// A delay's 32-bit count as the shortest text that programs that count (a
// single's six digits would lose counts of a long delay).
std::string DelayText(vb::Long counts) {
  return ShortestSame(counts * modVyr::kDelayStep, [&](const std::string& text) {
    vb::Long programmed = 0;
    std::string message;
    return modVyr::ValidateDelay(programmed, text, message) && programmed == counts;
  });
}

int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// One relay's settings and image cells, by the field names after its key.
class Relay {
 public:
  Relay(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId, std::string key)
      : env_(env), rules_(Rules(env)), settings_(settings), image_(image), moduleId_(moduleId), r_(std::move(key)) {}

  bool Program();
  void ReadBack();

 private:
  std::string Setting(const std::string& field, const std::string& def) {
    return modVyrWiz::ResultsReadValue(settings_, r_ + field, def);
  }
  double Number(const std::string& field, const std::string& def) { return vb::Val(Setting(field, def)); }
  vb::Single SingleNumber(const std::string& field, const std::string& def) {
    return modVyr::ReadSingle(Setting(field, def));
  }
  void Write(const vb::Value& value, const std::string& field) {
    env_.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env_.script, moduleId_, image_, value, r_ + field);
  }
  vb::Value Cell(const std::string& field, bool noDeviceRead = false) {
    return modVyrScript::ScriptReadValue(env_.script, moduleId_, image_, r_ + field, noDeviceRead);
  }
  void Put(const std::string& field, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env_.script.report, settings_, r_ + field, value, moduleId_);
  }
  std::string Text(vb::Single value) { return ConvertSingleToAUStext(env_.model(), env_.script.notifier, value); }
  std::string Message(const std::string& key) { return modVyr::GetMessage(env_.model(), env_.script.mainDb, key); }
  void Log(const std::string& text) { env_.Report(ReportErrorShowTrace, text); }

  void Delay(const std::string& seconds, const std::string& field);
  bool OnOff(std::string& code);
  bool PulseWidth(std::string& code);
  void OnOffBack(const std::string& code);
  void PulseWidthBack();
  // A pulse-width relay's source and on-time spans, as their texts.
  struct Spans {
    std::string calMin, calMax, valMin, valMax;
  };
  void SpanBack(vb::Long period);
  void ActionBack(vb::Single gain);

  ProgramEnv& env_;
  const RelayRules& rules_;
  Recordset& settings_;
  Recordset& image_;
  std::string& moduleId_;
  std::string r_;
};

bool Relay::Program() {
  bool ok = true;
  std::string code = "  ";
  // A kept image holds the <R>Config the code starts from; else two blanks.
  if (env_.model().keepsImage) {
    // Characters a step leaves alone keep the module's earlier code.
    const vb::Value held = Cell("Config");
    if (held.IsString()) code = vb::Left(held.ToString() + "  ", 2);
  }
  const std::string type = Setting("Type", r_ + "NotSet");
  if (type == r_ + "NotSet" || type == r_ + "Equati") {
    code[0] = '?';
  } else {
    const vb::Integer source = modVyrWiz::SourceCode(env_.model(), Setting("Source", "N"));
    if (source < 0 || source > 9) {
      Log(r_ + " " + Message("NoSource"));
      ok = false;
    } else {
      code[0] = static_cast<char>('0' + source);
    }
    if (type == r_ + "OnOff") {
      ok = OnOff(code) && ok;
    } else if (type == r_ + "PWM" || (rules_.hasPws && type == r_ + "PWS")) {
      if (env_.state.FirmwareNumber > kOldFirmwareNumber) {
        ok = PulseWidth(code) && ok;
      } else {
        Log("Range " + r_ + "PWM" + Message("VyrOld"));
        ok = false;
        env_.Beep();
      }
    } else {
      Log(r_ + " " + Message("RlyOperation"));
      ok = false;
    }
  }
  Write(vb::Value(code), "Config");
  return ok;
}

void Relay::Delay(const std::string& seconds, const std::string& field) {
  vb::Long counts = 0;
  std::string message;
  if (modVyr::ValidateDelay(counts, seconds, message))
    Write(vb::Value(counts), field);
  else
    Log(message);
}

bool Relay::OnOff(std::string& code) {
  const bool powerEnabled = Setting("PowEna", "N") == "Y";
  Write(vb::Value(static_cast<vb::Integer>(powerEnabled ? kPowerEnabled : kPowerNotEnabled)), "PowEna");
  Delay(powerEnabled ? Setting("PowVal", "0") : "0", "PowDel");
  const vb::Single upper = SingleNumber("TriUpp", "");
  Write(vb::Value(upper), "TriUpp");
  Write(vb::Value(upper / 1000), "HiTriF");
  Write(vb::Value(upper / 1000), "LoTriF");
  Write(vb::Value(SingleNumber("TriLow", "")), "TriLow");

  const auto actionPlace = [&] {
    return modVyrScript::ReadAndGetPlaceInList(env_.Store(), r_ + "Action", settings_, moduleId_);
  };
  vb::Integer place = rules_.swapsDelaysAtPlace6 ? actionPlace() : 0;
  const bool swap = rules_.swapsDelaysAtPlace6 && place == 6;
  Delay(Setting("OndVal", ""), swap ? "OffVal" : "OndVal");
  Delay(Setting("OffVal", ""), swap ? "OndVal" : "OffVal");
  if (!rules_.swapsDelaysAtPlace6) place = actionPlace();
  // A missing action (place 99) has no operation character; it never
  // becomes a code that reads back as another action.
  if (place < 1 || place > 10) {
    Log(r_ + " relay action \"" + Setting("Action", "") + "\" is not one of its list.");
    return false;
  }
  code[1] = static_cast<char>('0' + place - 1);
  return true;
}

bool Relay::PulseWidth(std::string& code) {
  const vb::Single calMin = SingleNumber("CalMin", "0");
  const vb::Single calMax = SingleNumber("CalMax", "0");
  const vb::Single valMin = SingleNumber("ValMin", "");
  const vb::Single valMax = SingleNumber("ValMax", "");
  // Gain and offset divide by the input span: an empty span (the defaults)
  // cannot be programmed, and nothing of its pulse width is written.
  if (calMax == calMin) {
    Log(r_ + " pulse width settings unusable: input span " + r_ + "CalMin to " + r_ + "CalMax is empty (" +
        vb::CStr(vb::Value(calMin)) + " to " + vb::CStr(vb::Value(calMax)) + ").");
    return false;
  }
  const vb::Long period = vb::CLng(vb::Value(Number("PwmVal", "10") / kPeriodStep));
  Write(vb::Value(period), "PowDel");
  Write(vb::Value(period / 100.0 * Number("LimMax", "100")), "OndVal");
  Write(vb::Value(period / 100.0 * Number("LimMin", "100")), "OffVal");

  const vb::Single slope = (valMax - valMin) / (calMax - calMin);
  const vb::Single gain = vb::CSng(vb::Value(static_cast<double>(slope) * period / 100));
  Write(vb::Value(gain), "TriUpp");
  Write(vb::Value(gain / 2000), "HiTriF");
  const vb::Single offset = vb::CSng(vb::Value(static_cast<double>(valMin - calMin * slope) * period / 100));
  Write(vb::Value(offset), "TriLow");
  // The factor as the image holds it, so that the module's product matches.
  const vb::Value held = Cell("HiTriF", true);
  if (held.Type() == vb::VarType::Single) {
    const vb::Single factor =
        modVyr::MaxSingle(calMin, calMax) * held.ToSingle() - modVyr::MinSingle(calMin, calMax);
    Write(vb::Value(factor), "LoTriF");
  }
  code[1] = kPulseWidthOperation;
  return true;
}

void Relay::ReadBack() {
  const vb::Value held = Cell("Config");
  const std::string code = vb::Left((held.IsString() ? held.ToString() : std::string()) + "  ", 2);
  // The type cell, which a PC special keeps as its setting, tells what the
  // code does not: a relay the equation switches is coded as not in use.
  if (code[0] == '?') {
    Put("Type", Setting("Type", "") == r_ + "Equati" ? r_ + "Equati" : r_ + "NotSet");
    return;
  }
  Put("Source", modVyrWiz::SourceName(env_.model(), static_cast<vb::Integer>(Digit(code[0]))));
  const int operation = Digit(code[1]);
  if (operation == 6 || operation == 7)
    PulseWidthBack();
  else if (operation <= 5 || rules_.highDigitsAreOnOff)
    OnOffBack(code);
  else
    Log(r_ + " " + code + Message("RlyOperation"));
}

void Relay::OnOffBack(const std::string& code) {
  Put("Type", r_ + "OnOff");
  modVyrScript::MakeSettingFromPlaceInList(env_.Store(), r_ + "Action", settings_, moduleId_,
                                           static_cast<vb::Integer>(Digit(code[1]) + 1));
  // The enable is its own cell's (2 on, 1 off): a relay enabled from its
  // input without a delay has a count of 0.
  Put("PowVal", DelayText(vb::CLng(Cell("PowDel"))));
  Put("PowEna", vb::CLng(Cell("PowEna")) == kPowerEnabled ? "Y" : "N");
  const bool swap = rules_.swapsDelaysAtPlace6 && code[1] == '5';
  const auto seconds = [&](const std::string& field) { return DelayText(vb::CLng(Cell(field))); };
  Put("OndVal", seconds(swap ? "OffVal" : "OndVal"));
  Put("OffVal", seconds(swap ? "OndVal" : "OffVal"));
  // Every digit the trip level's single needs, so that it programs again.
  Put("TriUpp", SingleText(vb::CSng(Cell("TriUpp"))));
  Put("TriLow", SingleText(vb::CSng(Cell("TriLow"))));
}

void Relay::PulseWidthBack() {
  // The slow pulse width is coded as pulse width; its type cell tells it.
  Put("Type", rules_.hasPws && Setting("Type", "") == r_ + "PWS" ? r_ + "PWS" : r_ + "PWM");
  // The module keeps these as 16-bit counts: read unsigned, so a 200 s
  // period reads 200 s.
  const vb::Long period = LowWord(vb::CLng(Cell("PowDel")));
  Put("PwmVal", Text(vb::CSng(vb::Value(period * kPeriodStep))));
  if (period == 0) {
    Log(r_ + " pulse width period is 0: " + r_ + "LimMax and " + r_ + "LimMin not read back.");
    return;
  }
  // An on-time limit as the shortest text that programs its count again
  // (period / 100 x the limit, rounded to the cell's whole count).
  const auto percent = [&](const std::string& field) {
    const vb::Long counts = LowWord(vb::CLng(Cell(field)));
    return ShortestSame(counts / (period / 100.0), [&](const std::string& text) {
      return LowWord(vb::CLng(vb::Value(period / 100.0 * vb::Val(text)))) == counts;
    });
  };
  Put("LimMax", percent("OndVal"));
  Put("LimMin", percent("OffVal"));
  SpanBack(period);
}

// A pulse-width relay's spans from the cells programming made of them:
// gain = slope x period / 100, offset = (ValMin - CalMin x slope) x period / 100,
// slope = (ValMax - ValMin) / (CalMax - CalMin), and LoTriF = the larger
// Cal end x HiTriF - the smaller. Gain and offset alone give the Cal span
// over any on-time span; LoTriF pins one span of that family. The record's
// or range's on-time span is tried first (the wizard's defaults), then the
// smaller Cal end from LoTriF, written as the shortest texts that program
// all three cells again, and the roundest smaller ends that keep the Cal
// span inside the source's and the on-times in 0 to 100 %. The record's or
// range's on-time span is taken where its Cal span rises (the page refuses
// a falling one); else the one of the fewest digits inside those bounds.
void Relay::SpanBack(vb::Long period) {
  const vb::Value gainCell = Cell("TriUpp"), offsetCell = Cell("TriLow");
  const vb::Value highCell = Cell("HiTriF"), lowCell = Cell("LoTriF");
  if (gainCell.Type() != vb::VarType::Single || offsetCell.Type() != vb::VarType::Single) return;
  const vb::Single gain = gainCell.ToSingle(), offset = offsetCell.ToSingle();
  const bool hasLow = highCell.Type() == vb::VarType::Single && lowCell.Type() == vb::VarType::Single;
  const vb::Single high = hasLow ? highCell.ToSingle() : 0, low = hasLow ? lowCell.ToSingle() : 0;
  const double slope = gain * 100.0 / period, base = offset * 100.0 / period;
  if (slope != 0) ActionBack(gain);

  // As programming computes the cells from the four texts.
  auto programs = [&](const std::string& cl, const std::string& chi, const std::string& vl, const std::string& vh) {
    const vb::Single a = modVyr::ReadSingle(cl), b = modVyr::ReadSingle(chi);
    const vb::Single u = modVyr::ReadSingle(vl), v = modVyr::ReadSingle(vh);
    if (a == b) return false;
    const vb::Single s = (v - u) / (b - a);
    const vb::Single g = vb::CSng(vb::Value(static_cast<double>(s) * period / 100));
    if (g != gain || vb::CSng(vb::Value(static_cast<double>(u - a * s) * period / 100)) != offset) return false;
    if (!hasLow) return true;
    const vb::Single h = g / 2000;
    return modVyr::MaxSingle(a, b) * h - modVyr::MinSingle(a, b) == low;
  };
  auto put = [&](const Spans& s) {
    Put("CalMin", s.calMin);
    Put("CalMax", s.calMax);
    Put("ValMin", s.valMin);
    Put("ValMax", s.valMax);
  };

  const std::string type = Setting("Type", "");
  const auto source = SourceSpan(env_, settings_, Setting("Source", ""));
  if (slope == 0) {
    // An on-time its source does not move: both on-time ends are the
    // offset's, and LoTriF (HiTriF 0) is minus the smaller Cal end. The
    // larger end is free; the page refuses one above the source's span.
    const std::string calMin = hasLow ? SingleText(0 - low) : "0";  // 0 - 0 is 0, not -0
    std::string calMax = SettingOrRangeDetail(env_, settings_, moduleId_, type, r_ + "CalMax");
    if (source && vb::Val(calMax) > source->second && source->second > vb::Val(calMin))
      calMax = vb::CStr(vb::Value(source->second));
    const std::string duty =
        ShortestSame(base, [&](const std::string& t) { return programs(calMin, calMax, t, t); });
    if (programs(calMin, calMax, duty, duty)) put({calMin, calMax, duty, duty});
    return;
  }
  // A Cal span that rises and on-times in 0 to 100 %; inSource: and both
  // Cal ends in the source's span.
  auto fits = [&](const Spans& s, bool inSource) {
    const double cl = vb::Val(s.calMin), chi = vb::Val(s.calMax), vl = vb::Val(s.valMin), vh = vb::Val(s.valMax);
    if (inSource && source && (cl < source->first || chi > source->second)) return false;
    return cl < chi && vl >= 0 && vl <= 100 && vh >= 0 && vh <= 100;
  };
  std::optional<Spans> first;
  std::vector<Spans> found;
  auto offer = [&](const Spans& s) {
    found.push_back(s);
    if (!first) first = s;
  };
  // Of the spans found, the one of the fewest digits whose on-times lie
  // nearest the range's 0 and 100 % (a digit weighs as 10 %), as a user
  // writes them: inside the source's span, else outside; else the first.
  auto putBest = [&] {
    const auto score = [](const Spans& s) {
      const double lo = std::min(vb::Val(s.valMin), vb::Val(s.valMax)), hi = std::max(vb::Val(s.valMin), vb::Val(s.valMax));
      return SignificantDigits(s.calMin) + SignificantDigits(s.calMax) + SignificantDigits(s.valMin) +
             SignificantDigits(s.valMax) + (lo + (100 - hi)) / 10;
    };
    for (const bool inSource : {true, false}) {
      const Spans* best = nullptr;
      for (const Spans& s : found)
        if (fits(s, inSource) && (!best || score(s) < score(*best))) best = &s;
      if (best) return put(*best);
    }
    if (first) put(*first);
  };

  std::string valMinText = SettingOrRangeDetail(env_, settings_, moduleId_, type, r_ + "ValMin");
  std::string valMaxText = SettingOrRangeDetail(env_, settings_, moduleId_, type, r_ + "ValMax");
  vb::Single valMin = modVyr::ReadSingle(valMinText), valMax = modVyr::ReadSingle(valMaxText);
  // The on-time span in the way the on-time goes, so that the Cal span rises.
  if ((valMax - valMin) / slope < 0) {
    std::swap(valMinText, valMaxText);
    std::swap(valMin, valMax);
  }
  double estimateMax = 0;
  if (valMax != valMin) {
    const double calMin = (valMin - base) / slope;
    const double calMax = calMin + (double(valMax) - valMin) / slope;
    estimateMax = std::max(calMin, calMax);
    const auto [lo, hi] = ShortestSamePair(calMin, calMax, [&](const std::string& l, const std::string& h) {
      return programs(l, h, valMinText, valMaxText);
    });
    // The record's or range's own on-time span, where its Cal span rises.
    const Spans own{lo, hi, valMinText, valMaxText};
    if (!lo.empty() && fits(own, false)) return put(own);
    if (!lo.empty()) offer(own);
  }
  if (!hasLow || high == 0) return putBest();

  // With the smaller end m from LoTriF = M x HiTriF - m: M, and the
  // on-time span over the rising (or else the falling) Cal span.
  auto withMin = [&](const std::string& minText, bool rising) -> std::optional<Spans> {
    const double m = modVyr::ReadSingle(minText), bigger = (double(low) + m) / high;
    const double a = rising ? m : bigger, b = rising ? bigger : m;
    std::optional<Spans> found;
    auto withMax = [&](const std::string& maxText) {
      const std::string cl = rising ? minText : maxText, chi = rising ? maxText : minText;
      const double u = a * slope + base, v = u + slope * (b - a);
      const auto [vl, vh] = ShortestSamePair(u, v, [&](const std::string& l, const std::string& h) {
        return programs(cl, chi, l, h);
      });
      if (vl.empty()) return false;
      found = Spans{cl, chi, vl, vh};
      return true;
    };
    if (!withMax(ShortestSame(bigger, withMax))) return {};
    return found;
  };
  // m near its value at the estimated larger end.
  const double nearMin = estimateMax * high - low;
  for (int decimals = 0; decimals <= 7; ++decimals)
    for (const bool rising : {true, false})
      if (const auto s = withMin(FixedText(nearMin, decimals), rising)) offer(*s);

  // The roundest m whose span fits: the on-time ends in 0 to 100 % and both
  // Cal ends in the source's span bound m.
  const auto ordered = [](double x, double y) { return std::pair{std::min(x, y), std::max(x, y)}; };
  const auto onTimes = ordered(-base / slope, (100 - base) / slope);
  auto ends = onTimes;  // of m and of M
  if (source) ends = {std::max(ends.first, source->first), std::min(ends.second, source->second)};
  const auto fromMax = ordered(ends.first * high - low, ends.second * high - low);
  const double lo = std::max(ends.first, fromMax.first), hi = std::min(ends.second, fromMax.second);
  RoundestIn(lo, hi, [&](const std::string& minText) {
    if (const auto s = withMin(minText, true)) offer(*s);
    return false;
  });
  putBest();
}

// The action follows the on-time's way with the source: longer as the
// source rises is the direct action. The module holds nothing else of it.
void Relay::ActionBack(vb::Single gain) {
  const char* action = gain > 0 ? "Direct PWM" : "Reverse PWM";
  for (const std::string& entry : modVyrScript::EntriesOfList(env_.Store(), r_ + "Action", settings_, moduleId_))
    if (entry == action) return Put("Action", entry);
}

constexpr const char* kRelays[] = {"R1", "R2"};

}  // namespace

bool ProgramRelays(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  bool ok = true;
  for (const char* r : kRelays) ok = Relay(env, settings, image, moduleId, r).Program() && ok;
  return ok;
}

bool ReadRelays(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  for (const char* r : kRelays) Relay(env, settings, image, moduleId, r).ReadBack();
  return true;
}

vb::Long LowWord(vb::Long value) { return static_cast<vb::Long>(static_cast<uint32_t>(value) & 0xFFFFu); }

}  // namespace vyr::program
