#include "vyr/program/PulseInputs.h"

#include <memory>
#include <optional>

#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/program/Bits.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/LookupTables.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;
namespace wiz = vyr::modVyrWiz;
namespace scr = vyr::modVyrScript;

// What the models do differently in this block.
struct PulseRules {
  // A type ending "OvrWrt" puts the input out of use (Taldo) or not (Merin).
  bool overwrittenIsUnused;
  // An input out of use also gets the unit "NotSet" (Merin).
  bool unusedWritesUnit;
  // Bit 0x40 marks a control input (Taldo); Merin never sets it.
  bool markControlInputs;
};

const PulseRules& RulesFor(DeviceModel device) {
  static const PulseRules taldo{true, false, true};
  static const PulseRules merin{false, true, false};
  return ByModel(device, taldo, merin);
}

// The configuration byte: mode in bits 0 to 3.
constexpr vb::Byte kModeMask = 0x0F;
constexpr vb::Byte kInUse = 0x20;
constexpr vb::Byte kControlInput = 0x40;
constexpr vb::Byte kTriggerPlace1 = 0x80;
// SetupFlagByte: frequency prediction (D1Decay not at place 2).
constexpr vb::Byte kPredictionFlag = 0x10;

enum Mode : vb::Byte {
  kLogic = 0, kFrequency = 1, kPeriod = 2, kPhase = 3, kHold = 4, kTare = 5, kReset = 6, kEnable = 7, kCounter = 8
};

// The control functions in the order an input is matched against them,
// with the mode and unit name they give it.
struct ControlFunction {
  const char* setting;
  Mode mode;
  const char* name;
};
constexpr ControlFunction kFunctions[] = {
    {"ObjReset", kReset, "RESET"}, {"ObjTare", kTare, "TARE"}, {"ObjHold", kHold, "HOLD"}, {"ObjEnabl", kEnable, "ENABLE"}};
// The order the image keys are written in.
constexpr const char* kFunctionKeys[] = {"ObjReset", "ObjHold", "ObjTare", "ObjEnabl"};

constexpr vb::Integer kPulseTableUnit = 0;
constexpr vb::Single kPulseTableSpan = 100;

vb::Byte WithMode(vb::Byte config, vb::Byte mode) { return static_cast<vb::Byte>((config & ~kModeMask) | mode); }

class PulseProgrammer {
 public:
  PulseProgrammer(ProgramEnv& env, Recordset& settings, Recordset& image, const std::string& moduleId)
      : env_(env),
        settings_(settings),
        image_(image),
        moduleId_(moduleId),
        rules_(RulesFor(env.model().device)),
        trap_(env, "Program P1 P2:") {}

  bool Run() {
    for (const auto& f : kFunctions) trap_.Step([&] { assigned_[Index(f.setting)] = Text(f.setting, "N"); });
    for (const char* key : kFunctionKeys)
      trap_.Step([&] { Put(vb::Value(PulseInputNumber(assigned_[Index(key)])), key); });
    for (vb::Integer index : {vb::Integer{2}, vb::Integer{3}})
      if (!Input(index)) return false;
    return true;
  }

 private:
  static size_t Index(const std::string& setting) {
    for (size_t i = 0; i < std::size(kFunctions); ++i)
      if (setting == kFunctions[i].setting) return i;
    return 0;
  }

  std::string Text(const std::string& key, const std::string& def) {
    return wiz::ResultsReadValue(settings_, key, def);
  }
  vb::Integer Place(const std::string& key) {
    return scr::ReadAndGetPlaceInList(env_.Store(), key, settings_, moduleId_);
  }
  vb::Single Number(const std::string& key) { return modVyr::ReadSingle(Text(key, "")); }
  void Put(const vb::Value& value, const std::string& key) {
    env_.state.LastWriteResult = scr::ScriptWriteValueTo(env_.script, moduleId_, image_, value, key);
  }
  void PutStep(const vb::Value& value, const std::string& key) {
    trap_.Step([&] { Put(value, key); });
  }

  // False when the block must end (no table slot left).
  bool Input(vb::Integer index) {
    const std::string ch = wiz::ChannelKey(index);
    vb::Byte config = 0;
    std::string type;
    trap_.Step([&] { type = Text(ch + "Type", ch + "NotSet"); });
    if (type == ch + "NotSet" || (rules_.overwrittenIsUnused && type == ch + "OvrWrt")) {
      PutStep(vb::Value(config), ch + "Config");
      if (rules_.unusedWritesUnit) PutStep(vb::Value("NotSet"), ch + "EngUnt");
      PutStep(vb::Value(vb::Integer{0}), ch + "TableL");
      return true;
    }
    config |= kInUse;
    std::string contro = "N";
    trap_.Step([&] { contro = Text(ch + "Contro", "N"); });
    if (contro == "N") {
      if (!PulseInput(index, ch, config)) return false;
    } else {
      ControlInput(ch, config);
    }
    PutStep(vb::Value(config), ch + "Config");
    return true;
  }

  bool PulseInput(vb::Integer index, const std::string& ch, vb::Byte& config) {
    std::string unit = "N";
    trap_.Step([&] {
      unit = Text(ch + "RanUnt", "N");
      vb::Byte mode = kLogic;
      if (unit == "Hz") {
        // The decay choice is D1's, whichever input measures the frequency.
        const bool decays = Place("D1Decay") == 2;
        env_.state.SetSetupFlag(kPredictionFlag, !decays);
        mode = kFrequency;
      } else if (unit == "PA deg") {
        mode = kPhase;
      } else {
        env_.Report(ReportErrorShowTrace, "Program P1 P2: unknown unit " + unit);
      }
      config = WithMode(config, mode);
    });
    trap_.Step([&] { config = WithBit(config, kTriggerPlace1, Place(ch + "TrigTy") == 1); });
    config = WithBit(config, kControlInput, false);
    PutStep(vb::Value(vb::Integer{1}), ch + "CalFac");
    PutStep(vb::Value(vb::Integer{1}), ch + "MulFac");

    vb::Single engMin = 0, engMax = 0, valMin = 0, valMax = 0;
    trap_.Step([&] { engMin = Number(ch + "EngMin"); });
    trap_.Step([&] { engMax = Number(ch + "EngMax"); });
    trap_.Step([&] { valMin = Number(ch + "ValMin"); });
    trap_.Step([&] { valMax = Number(ch + "ValMax"); });
    std::string code = "None";
    trap_.Step([&] { code = Text(ch + "TableL", "None"); });

    // This input's own scale and offset; a failed one is not written.
    std::optional<vb::Single> scale, offset;
    std::optional<vb::Integer> slot;
    if (code == "None") {
      PutStep(vb::Value(vb::Integer{0}), ch + "TableL");
      trap_.Step([&] { scale = vb::CSng(vb::Value(vb::Divide(double(engMax) - engMin, double(valMax) - valMin))); });
      trap_.Step([&] {
        offset = vb::CSng(vb::Value(engMin - valMin * vb::Divide(double(engMax) - engMin, double(valMax) - valMin)));
      });
      trap_.Step([&] {
        Put(vb::Value(scr::GetPlaceInList(env_.Store(), "RanUnt", Text(ch + "RanUnt", "N"))), ch + "RanUnt");
      });
    } else {
      scale = 1;
      offset = 0;
      if (!TakeTable(ch, code, slot)) return false;
    }
    if (scale) PutStep(vb::Value(*scale), ch + "ScaFac");
    if (offset) PutStep(vb::Value(*offset), ch + "OffFac");

    // A table that did not open gives the formula no table reference, so
    // it never points at a slot another channel holds.
    std::string formula = "zs" + std::to_string(index);
    if (slot) formula += "@" + std::to_string(*slot - 1);
    trap_.Step([&] { WriteHoldFormula(env_, moduleId_, image_, Place(ch + "HoldTy"), index, formula); });
    return true;
  }

  // Opens the input's table and downloads it into the next slot; slot
  // stays unset when the table does not open. False (after the report)
  // when every slot is taken: then nothing of the table is written.
  bool TakeTable(const std::string& ch, const std::string& code, std::optional<vb::Integer>& slot) {
    std::unique_ptr<Recordset> table;
    std::string text;
    bool isSystem = false;
    if (!scr::OpenLookTable(env_.Store(), table, code, text, isSystem)) {
      env_.Report(ReportErrorShowTrace, "Program P1 P2:" + text);
      return true;
    }
    if (!InputTableSlotLeft(env_.state)) {
      env_.Report(ReportErrorShowTrace, "Program P1 P2:" + modVyr::GetMessage(env_.model(), env_.script.mainDb, "Look"));
      return false;
    }
    const vb::Integer n = TakeInputTableSlot(env_.state);
    slot = n;
    trap_.Step([&] { WriteTableAbout(env_, n, text, image_, moduleId_); });
    PutStep(vb::Value(n), ch + "TableL");
    trap_.Step([&] { ProgramTable(env_, kPulseTableUnit, kPulseTableSpan, table, n, image_, moduleId_); });
    return true;
  }

  void ControlInput(const std::string& ch, vb::Byte& config) {
    PutStep(vb::Value(vb::Integer{0}), ch + "TableL");
    Mode mode = kLogic;
    std::string name = "LOGIC";
    for (size_t i = 0; i < std::size(kFunctions); ++i) {
      if (ch == assigned_[i]) {
        mode = kFunctions[i].mode;
        name = kFunctions[i].name;
        break;
      }
    }
    PutStep(vb::Value(name), ch + "EngUnt");
    config = WithMode(config, mode);
    bool place1 = true;  // any place but 2, 99 included
    trap_.Step([&] { place1 = Place(ch + "TrigTy") != 2; });
    config = WithBit(config, kTriggerPlace1, place1);
    if (rules_.markControlInputs) config = WithBit(config, kControlInput, true);
  }

  ProgramEnv& env_;
  Recordset& settings_;
  Recordset& image_;
  const std::string& moduleId_;
  PulseRules rules_;
  BlockTrap trap_;
  // The input named by each of kFunctions.
  std::string assigned_[std::size(kFunctions)] = {"N", "N", "N", "N"};
};

class PulseReader {
 public:
  PulseReader(ProgramEnv& env, bool pcSpecial, Recordset& settings, Recordset& image, const std::string& moduleId)
      : env_(env),
        pcSpecial_(pcSpecial),
        settings_(settings),
        image_(image),
        moduleId_(moduleId),
        trap_(env, "Program D1 D2 error;") {}

  bool Run() {
    Functions();
    for (vb::Integer index : {vb::Integer{2}, vb::Integer{3}})
      if (!Input(index)) return false;
    return true;
  }

 private:
  // Each function's input from its own cell: an input serving two functions
  // (reset and hold) has the mode of only the first. A cell of 0 names none.
  void Functions() {
    for (const char* key : kFunctionKeys)
      trap_.Step([&] {
        const vb::Integer input = Read16(key);
        if (input == 1 || input == 2) Replace(key, wiz::ChannelKey(static_cast<vb::Integer>(input + 1)));
        else wiz::ResultsDeleteRec(settings_, key);
      });
  }

  vb::Value Read(const std::string& key) { return scr::ScriptReadValue(env_.script, moduleId_, image_, key, false); }
  // A 16-bit cell as the module holds it, whatever number type the store
  // hands back: never an overflow.
  vb::Integer Read16(const std::string& key) {
    return static_cast<vb::Integer>(static_cast<uint16_t>(vb::CLng(Read(key)) & 0xFFFF));
  }
  void Replace(const std::string& key, const std::string& value) {
    wiz::ResultsReplaceRec(env_.script.report, settings_, key, value, moduleId_);
  }
  void SetPlace(const std::string& key, vb::Integer place) {
    scr::MakeSettingFromPlaceInList(env_.Store(), key, settings_, moduleId_, place);
  }
  void ReplaceStep(const std::string& key, const std::string& value) {
    trap_.Step([&] { Replace(key, value); });
  }

  // False when a table read back failed.
  bool Input(vb::Integer index) {
    const std::string ch = wiz::ChannelKey(index);
    vb::Byte config = 0;
    trap_.Step([&] { config = vb::CByte(Read(ch + "Config")); });
    if (!(config & kInUse)) {
      // An input the equation writes is programmed out of use (Taldo); a PC
      // special's type cell still names it.
      trap_.Step([&] {
        if (wiz::ResultsReadValue(settings_, ch + "Type", "") != ch + "OvrWrt") Replace(ch + "Type", ch + "NotSet");
      });
      return true;
    }
    const vb::Byte mode = config & kModeMask;
    // A function whose cell names no input (a module programmed without
    // those cells) is the input's whose mode it is.
    for (const auto& f : kFunctions)
      if (mode == f.mode)
        trap_.Step([&] {
          if (wiz::ResultsReadValue(settings_, f.setting, "").empty()) Replace(f.setting, ch);
        });
    trap_.Step([&] { SetPlace("D1Decay", (env_.state.SetupFlagByte & kPredictionFlag) ? 1 : 2); });
    const bool control = mode == kLogic || (mode >= kHold && mode <= kEnable);
    ReplaceStep(ch + "Contro", control ? "Y" : "N");
    trap_.Step([&] { SetPlace(ch + "TrigTy", (config & kTriggerPlace1) ? 1 : 2); });
    // Programming takes the mode from the unit: the mode gives it back.
    if (mode == kFrequency) ReplaceStep(ch + "RanUnt", "Hz");
    else if (mode == kPhase) ReplaceStep(ch + "RanUnt", "PA deg");
    if (pcSpecial_) {
      if (mode >= kFrequency && mode <= kPhase) trap_.Step([&] { SetPlace(ch + "HoldTy", Read16(ch + "HoldTy")); });
      if (!ReadTableBack(ch)) return false;
      if (mode >= kFrequency && mode <= kPhase) Span(ch);
      return true;
    }

    switch (mode) {
      case kFrequency: TypeFromSignal(ch, "Fr"); break;
      case kLogic: case kHold: case kTare: case kReset: case kEnable: TypeFromSignal(ch, "Co"); break;
      case kPeriod: env_.Diagnostic("Program D1 D2 Period input is not supported"); break;
      case kPhase: env_.Diagnostic("Program D1 D2 Phase input is not supported"); break;
      case kCounter: env_.Diagnostic("Program D1 D2 Counter input is not supported"); break;
      default: break;
    }
    if (mode >= kFrequency && mode <= kPhase) trap_.Step([&] { SetPlace(ch + "HoldTy", Read16("HoldTy")); });
    if (mode >= kFrequency && mode <= kPhase) Span(ch);
    return true;
  }

  // The engineering span of an input without a table, from its scale and
  // offset over the input span (the record's, else its range's):
  // scale = (EngMax - EngMin) / (ValMax - ValMin), offset = EngMin - ValMin x scale.
  void Span(const std::string& ch) {
    trap_.Step([&] {
      if (Read16(ch + "TableL") != 0) return;
      const std::string type = wiz::ResultsReadValue(settings_, ch + "Type", "");
      const vb::Single valMin = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type, ch + "ValMin"));
      const vb::Single valMax = modVyr::ReadSingle(SettingOrRangeDetail(env_, settings_, moduleId_, type, ch + "ValMax"));
      const vb::Single scale = vb::CSng(Read(ch + "ScaFac")), offset = vb::CSng(Read(ch + "OffFac"));
      if (valMax == valMin) return;
      const double engMin = offset + double(valMin) * scale;
      const double engMax = engMin + double(scale) * (double(valMax) - valMin);
      auto same = [&](const std::string& lo, const std::string& hi) {
        const vb::Single el = modVyr::ReadSingle(lo), eh = modVyr::ReadSingle(hi);
        const double k = (double(eh) - el) / (double(valMax) - valMin);
        return vb::CSng(vb::Value(k)) == scale && vb::CSng(vb::Value(el - valMin * k)) == offset;
      };
      const auto [lo, hi] = ShortestSamePair(engMin, engMax, same);
      if (lo.empty()) return;
      Replace(ch + "EngMin", lo);
      Replace(ch + "EngMax", hi);
    });
  }

  void TypeFromSignal(const std::string& ch, const std::string& group) {
    trap_.Step([&] { Replace(ch + "Type", GetRangeTypeByOrder(env_, Read16(ch + "Signal"), group, ch)); });
  }

  bool ReadTableBack(const std::string& ch) {
    vb::Integer slot = 0;
    trap_.Step([&] { slot = Read16(ch + "TableL"); });
    if (slot <= 0) return true;
    std::string code;
    bool read = false;
    trap_.Step([&] { read = ReadTable(env_, slot, code, image_, moduleId_); });
    if (!read) return false;
    ReplaceStep(ch + "TableL", code);
    return true;
  }

  ProgramEnv& env_;
  bool pcSpecial_;
  Recordset& settings_;
  Recordset& image_;
  const std::string& moduleId_;
  BlockTrap trap_;
};

}  // namespace

vb::Integer PulseInputNumber(const std::string& name) {
  if (name == "D1") return 1;
  if (name == "D2") return 2;
  return 0;
}

bool ProgramPulseInputs(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  return PulseProgrammer(env, settings, image, moduleId).Run();
}

bool ReadPulseInputs(ProgramEnv& env, const bool& pcSpecial, Recordset& settings, Recordset& image,
                     std::string& moduleId) {
  return PulseReader(env, pcSpecial, settings, image, moduleId).Run();
}

}  // namespace vyr::program
