#include "vyr/program/AccessMenus.h"

#include <functional>
#include <optional>
#include <vector>

#include "platform/vb/Runtime.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/program/StandardEquations.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

using platform::db::Recordset;

namespace {

// The menu-1 selection that marks a module the display cannot show.
constexpr vb::Integer kPcSpecial = 255;
// Tsamp list places above this are longer than 500 ms.
constexpr double kLongestTsampPlace = 5;

// Leaves the block as a PC special; an empty reason was reported already.
struct PcSpecial {
  std::string reason;
};

// The expected output sources: Ch1, P1, M4.
constexpr vb::Integer kFromCh1 = 0;
constexpr vb::Integer kFromP1 = 2;
constexpr vb::Integer kFromM4 = 4;

class AccessArea {
 public:
  AccessArea(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId)
      : env_(env), settings_(settings), image_(image), moduleId_(moduleId) {}

  void DisplayDefaults();
  void Ranges();
  void AnalogInput(vb::Integer index);
  void PulseInput(vb::Integer index);
  void Output();
  void Relay(vb::Integer index);
  void DisplaySettings();
  void Write(const vb::Value& value, const std::string& key) {
    env_.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env_.script, moduleId_, image_, value, key);
  }
  void WriteInt(vb::Integer value, const std::string& key) { Write(vb::Value(value), key); }

 private:
  std::string Setting(const std::string& key, const std::string& def) {
    return modVyrWiz::ResultsReadValue(settings_, key, def);
  }
  vb::Integer Place(const std::string& key) {
    return modVyrScript::ReadAndGetPlaceInList(env_.Store(), key, settings_, moduleId_);
  }
  vb::Integer Order(const std::string& typeKey, const std::string& def) {
    return GetRangeOrder(env_, Setting(typeKey, def));
  }
  // The image's value, fetched from the module when the image lacks it.
  vb::Value Cell(const std::string& key, bool noDeviceRead = false) {
    return modVyrScript::ScriptReadValue(env_.script, moduleId_, image_, key, noDeviceRead);
  }
  double CellNumber(const std::string& key, bool noDeviceRead = false) {
    return vb::CDbl(Cell(key, noDeviceRead));
  }
  static void Fail(const std::string& reason) { throw PcSpecial{reason}; }
  bool Standard(const std::string& kind, bool shifted, bool temperaturePair, bool singleInput) {
    std::string equation = Setting("EquForm", "");
    return SpecialEquation(env_, moduleId_, image_, kind, equation, shifted, temperaturePair, singleInput);
  }
  void RangeUnitSelection(const std::string& ch) {
    WriteInt(modVyrScript::GetPlaceInList(env_.Store(), "RanUnt", Setting(ch + "RanUnt", "N")), ch + "ImpSel");
  }
  void ScaleByThousand(const std::string& ch) {
    for (const char* end : {"ValMin", "ValMax"}) Write(vb::Value(vb::CSng(Cell(ch + end)) * 1000), ch + end);
  }
  void FirstInput(const std::string& ch, const std::string& kind, const std::string& mg);
  void SecondInput(const std::string& ch, const std::string& prev, const std::string& kind, const std::string& mg);

  ProgramEnv& env_;
  Recordset& settings_;
  Recordset& image_;
  std::string& moduleId_;
  // Working values of one run.
  bool inputSeen_ = false;
  vb::Integer expectedSource_ = kFromCh1;
  std::string lastMg_;
};

std::string Kind(const std::string& mg) { return vb::Left(mg, 2); }
bool InUse(const std::string& type, const std::string& ch) { return type != "N" && type != ch + "NotSet"; }

void AccessArea::DisplayDefaults() {
  for (int n = 1; n <= 5; ++n) WriteInt(13, std::to_string(n) + "EngSel");
  WriteInt(Place("MainsFre"), "MainsFre");
}

void AccessArea::Ranges() {
  for (vb::Integer index = 0; index <= 7; ++index) {
    const std::string type = Setting(modVyrWiz::ChannelKey(index) + "Type", "N");
    if (!GetRangeAcc(env_, type)) Fail("Range:" + type + " is not supported.");
  }
}

void AccessArea::AnalogInput(vb::Integer index) {
  const std::string ch = modVyrWiz::ChannelKey(index);
  const std::string prev = modVyrWiz::ChannelKey(static_cast<vb::Integer>(index - 1));
  const bool first = index == 0;
  if (!InUse(Setting(ch + "Type", "N"), ch)) {
    // One input in use: a standard one-input equation shows through M4.
    const std::string kind = Kind(lastMg_);
    if (inputSeen_ && (kind == "Dc" || kind == "Ac"))
      expectedSource_ = Standard(kind, true, false, true) ? kFromM4 : kFromCh1;
    return;
  }
  expectedSource_ = kFromCh1;
  inputSeen_ = true;

  if (first) {
    WriteInt(Place(ch + "Tsamp"), "Tsamp");
    if (CellNumber("Tsamp", true) > kLongestTsampPlace) Fail(ch + "Tsamp" + " is greater than 500mS");
    WriteInt(static_cast<vb::Integer>(Place(ch + "SamRat") - 1), "SamRat");
    WriteInt(Place(ch + "HoldTy"), "HoldTy");
  } else {
    if (CellNumber("Tsamp") != Place(ch + "Tsamp")) Fail(ch + "Tsamp" + " is not the same as " + prev);
    if (CellNumber("SamRat") != Place(ch + "SamRat") - 1) Fail(ch + "SamRat" + " is not the same as " + prev);
    if (Place(ch + "HoldTy") != Place(prev + "HoldTy")) Fail(ch + "HoldTy" + " is not the same as " + prev);
  }

  lastMg_ = Setting(ch + "Mg", "");
  const std::string kind = Kind(lastMg_);
  if (kind != "TC" && kind != "Pt" && Setting(ch + "TableL", "None") != "None") Fail("Custom tables are not supported");

  if (first)
    FirstInput(ch, kind, lastMg_);
  else
    SecondInput(ch, prev, kind, lastMg_);
}

void AccessArea::FirstInput(const std::string& ch, const std::string& kind, const std::string& mg) {
  const auto menus = [&](vb::Integer m1, vb::Integer m2) {
    WriteInt(m1, "M1Sel");
    WriteInt(m2, "M2Sel");
  };
  // The wiring digit after "Pt" or "Re": 2, 3 or 4 wires.
  const auto wiring = [&] { Write(vb::Value(vb::Val(vb::Mid(mg, 3, 1)) - 1), "PtConfig"); };
  if (kind == "Dc" || kind == "Ac") {
    menus(kind == "Dc" ? 1 : 2, 1);
    RangeUnitSelection(ch);
  } else if (kind == "TC") {
    menus(3, 1);
    WriteInt(Place(ch + "LookUp"), "PtLookUp");
    WriteInt(Order(ch + "Type", "N"), "TCType");
  } else if (kind == "Pt") {
    menus(3, 2);
    WriteInt(Place(ch + "LookUp"), "PtLookUp");
    WriteInt(Order(ch + "Type", "N"), "PtType");
    wiring();
  } else if (kind == "Re") {
    menus(4, 1);
    WriteInt(Order(ch + "Type", "N") == 1 ? 1 : 2, "ReConfig");
    wiring();
  } else if (kind == "Di") {
    menus(1, 5);
    const std::string unit = Setting(ch + "RanUnt", "Fail");
    if (unit == "mVdc")
      WriteInt(1, ch + "ImpSel");
    else if (unit == "Vdc")
      WriteInt(Setting(ch + "Graphi", "Fail") == ch + "HiVolt" ? 3 : 2, ch + "ImpSel");
    else
      env_.Report(ReportErrorShowTrace, "Unknown " + ch + "RanUnt");
  } else if (kind == "Lo") {
    menus(5, 2);
    if (Order(ch + "Type", "1") > 3) ScaleByThousand(ch);
  } else {
    Fail(ch + " MgType:" + mg + " is not supported");
  }
}

void AccessArea::SecondInput(const std::string& ch, const std::string& prev, const std::string& kind,
                             const std::string& mg) {
  struct Pairing {
    const char* kind;
    vb::Integer m1, m2;
    const char* what;
  };
  static const Pairing pairings[] = {{"Dc", 1, 1, " is a dc signal "}, {"Ac", 2, 1, " is a ac signal "},
                                     {"Pt", 3, 2, " is a RTD "},        {"TC", 3, 1, " is a T/C "},
                                     {"Re", 4, 1, " is a resistor "}};
  const Pairing* pairing = nullptr;
  for (const auto& p : pairings)
    if (kind == p.kind) pairing = &p;
  if (!pairing) Fail(ch + " MgType:" + mg + " is not supported");
  if (CellNumber("M2Sel") != pairing->m2 || CellNumber("M1Sel") != pairing->m1)
    Fail(ch + pairing->what + prev + " is not.");
  expectedSource_ = kFromM4;

  if (kind == "Dc" || kind == "Ac") {
    RangeUnitSelection(ch);
    if (!Standard(kind, true, false, false)) Fail("");
  } else if (kind == "Pt" || kind == "TC") {
    if (Place(ch + "LookUp") != Place(prev + "LookUp"))
      Fail(prev + (kind == "Pt" ? " Temperature Scale is different to " : " temperature Scale is different to ") + ch);
    if (Order(ch + "Type", "N") != Order(prev + "Type", "N")) Fail(prev + " element type is different to " + ch);
    if (!Standard(kind, false, true, false)) Fail("");
  } else {
    if (!Standard(kind, false, false, false)) Fail("");
    // A2's span in the unit that A1's resistor choice gives the display.
    const vb::Integer order = Order(ch + "Type", "1");
    const bool kiloOhm = CellNumber("ReConfig") == 1;
    if (kiloOhm && order > 1) {
      ScaleByThousand(ch);
    } else if (!kiloOhm && order < 2) {
      for (const char* end : {"ValMin", "ValMax"}) {
        const vb::Single value = vb::CSng(Cell(ch + end));
        if (value != 0) Write(vb::Value(value / 1000), ch + end);
      }
    }
  }
}

void AccessArea::PulseInput(vb::Integer index) {
  const std::string ch = modVyrWiz::ChannelKey(index);
  const std::string type = Setting(ch + "Type", "N");
  if (!InUse(type, ch)) return;
  if (Setting(ch + "Contro", "N") == "N") {
    if (index == 3) Fail("Only control inputs are supported on " + ch);
    // D1 measuring: the display shows it only as a frequency, alone.
    if (inputSeen_)
      Fail(ch + " frequency not supported when " + modVyrWiz::ChannelKey(0) + " or " + modVyrWiz::ChannelKey(1) +
           " are programmed");
    const std::string unit = Setting(ch + "RanUnt", "N");
    if (unit != "Hz") Fail(ch + " range:" + unit + " unknown");
    expectedSource_ = kFromP1;
    WriteInt(Place(ch + "HoldTy"), "HoldTy");
    if (Setting(ch + "TableL", "None") != "None") Fail("Tables are not supported on " + ch);
    if (Place(ch + "Decay") != 2) Fail("MUST use frequency decay option " + ch);
    WriteInt(6, "M1Sel");
    WriteInt(1, "M2Sel");
  }
  WriteInt(Order(ch + "Type", "N"), ch + "Signal");
  WriteInt(Place(ch + "TrigTy"), ch + "TrigTy");
}

void AccessArea::Output() {
  const std::string ch = modVyrWiz::ChannelKey(4);
  if (Setting(ch + "Type", "NotSet") == ch + "NotSet") Fail(ch + " is always used.");
  const std::string source = Setting(ch + "Source", "N");
  bool known = false;
  for (vb::Integer candidate : {kFromCh1, kFromP1, kFromM4}) {
    if (vb::Left(source, 3) != modVyrWiz::SourceName(env_.model(), candidate)) continue;
    known = true;
    if (candidate != expectedSource_)
      Fail("Selected input to " + ch + " should be " + modVyrWiz::SourceName(env_.model(), expectedSource_));
  }
  if (!known) Fail("Selected input to " + ch + " should not be " + source);
  const std::string type = Setting(ch + "Type", "N");
  WriteInt(GetRangeOrder(env_, type), ch + "ImpSel");
  WriteInt(type == ch + "FreqLo" ? 1 : 2, ch + "FreqLo");
}

void AccessArea::Relay(vb::Integer index) {
  const std::string ch = modVyrWiz::ChannelKey(index);
  const std::string type = Setting(ch + "Type", "NotSet");
  if (type == ch + "NotSet") {
    WriteInt(1, ch + "ImpSel");
  } else if (type == ch + "OnOff") {
    WriteInt(GetRangeOrder(env_, type), ch + "ImpSel");
    if (Setting("O1Source", "N") != Setting(ch + "Source", "N")) Fail(ch + " source should be the same as " + "O1");
    WriteInt(Place(ch + "Action"), ch + "Action");
  } else {
    Fail(ch + type + " not supported");
  }
}

void AccessArea::DisplaySettings() {
  if (Setting("O1Source", "N") != Setting("AxSource", "N")) Fail("Display source should be the same as O1");
  if (Place("AxUpdate") != 1) Fail("Display MUST be update on measurement");
  if (Place("CoEncode") != 1) Fail("Encoder must be enabled");
}

}  // namespace

bool ProgramAccessModuleArea(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  AccessArea area(env, settings, image, moduleId);
  const std::vector<std::function<void()>> steps{
      [&] { area.DisplayDefaults(); }, [&] { area.Ranges(); },     [&] { area.AnalogInput(0); },
      [&] { area.AnalogInput(1); },    [&] { area.PulseInput(2); }, [&] { area.PulseInput(3); },
      [&] { area.Output(); },          [&] { area.Relay(5); },      [&] { area.Relay(6); },
      [&] { area.DisplaySettings(); }, [&] { area.WriteInt(1, "AccV"); },
  };
  BlockTrap trap(env, "Program Access Module Area error;");
  for (const auto& step : steps) {
    std::optional<PcSpecial> special;
    trap.Step([&] {
      try {
        step();
      } catch (PcSpecial& s) {
        special = std::move(s);
      }
    });
    if (special) {
      if (!special->reason.empty()) env.Diagnostic("!! Is a PC Special !! Reason: " + special->reason);
      trap.Step([&] { area.WriteInt(kPcSpecial, "M1Sel"); });
      return true;
    }
  }
  return true;
}

}  // namespace vyr::program
