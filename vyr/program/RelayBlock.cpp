#include "vyr/program/RelayBlock.h"

#include "platform/vb/Runtime.h"
#include "vyr/core/NumberText.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrDb.h"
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
// Seconds per count of a relay delay and of a pulse-width period.
constexpr double kDelayStep = 1.0851e-6;
constexpr double kPeriodStep = 0.005;
// The operation character of pulse-width operation.
constexpr char kPulseWidthOperation = '6';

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
  void SpanBack(vb::Long period);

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
  Write(vb::Value(static_cast<vb::Integer>(powerEnabled ? 2 : 1)), "PowEna");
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
  const vb::Long powerOn = vb::CLng(Cell("PowDel"));
  Put("PowVal", Text(vb::CSng(vb::Value(powerOn * kDelayStep))));
  Put("PowEna", powerOn != 0 ? "Y" : "N");
  const bool swap = rules_.swapsDelaysAtPlace6 && code[1] == '5';
  const auto seconds = [&](const std::string& field) {
    return Text(vb::CSng(vb::Value(vb::CLng(Cell(field)) * kDelayStep)));
  };
  Put("OndVal", seconds(swap ? "OffVal" : "OndVal"));
  Put("OffVal", seconds(swap ? "OndVal" : "OffVal"));
  Put("TriUpp", Text(vb::CSng(Cell("TriUpp"))));
  Put("TriLow", Text(vb::CSng(Cell("TriLow"))));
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
  const auto percent = [&](const std::string& field) {
    return Text(vb::CSng(vb::Value(LowWord(vb::CLng(Cell(field))) / (period / 100.0))));
  };
  Put("LimMax", percent("OndVal"));
  Put("LimMin", percent("OffVal"));
  SpanBack(period);
}

// The source span (Cal) of a pulse-width relay from its gain and offset:
// gain = slope x period / 100, offset = (ValMin - CalMin x slope) x period / 100,
// slope = (ValMax - ValMin) / (CalMax - CalMin), over the on-time span (Val)
// of the record or else the range.
void Relay::SpanBack(vb::Long period) {
  const vb::Value gainCell = Cell("TriUpp"), offsetCell = Cell("TriLow");
  if (gainCell.Type() == vb::VarType::Boolean || offsetCell.Type() == vb::VarType::Boolean) return;
  const vb::Single gain = vb::CSng(gainCell), offset = vb::CSng(offsetCell);
  const std::string type = Setting("Type", "");
  const vb::Single valMin = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type, r_ + "ValMin"));
  const vb::Single valMax = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type, r_ + "ValMax"));
  const double slope = gain * 100.0 / period;
  if (slope == 0 || valMax == valMin) return;
  const double calMin = (valMin - offset * 100.0 / period) / slope;
  const double calMax = calMin + (double(valMax) - valMin) / slope;
  // As programming computes them.
  auto same = [&](const std::string& lo, const std::string& hi) {
    const vb::Single cl = modVyr::ReadSingle(lo), ch = modVyr::ReadSingle(hi);
    if (cl == ch) return false;
    const vb::Single s = (valMax - valMin) / (ch - cl);
    return vb::CSng(vb::Value(static_cast<double>(s) * period / 100)) == gain &&
           vb::CSng(vb::Value(static_cast<double>(valMin - cl * s) * period / 100)) == offset;
  };
  const auto [lo, hi] = ShortestSamePair(calMin, calMax, same);
  if (lo.empty()) return;
  Put("CalMin", lo);
  Put("CalMax", hi);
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
