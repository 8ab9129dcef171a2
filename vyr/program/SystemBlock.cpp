#include "vyr/program/SystemBlock.h"

#include <array>

#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/Bits.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/TrimItems.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using modVyrScript::ReadAndGetPlaceInList;
using modVyrScript::ScriptReadValue;
using modVyrScript::ScriptWriteValueTo;
using modVyrWiz::ResultsReadValue;
using modVyrWiz::ResultsReplaceRec;
using platform::db::Recordset;

// Which of the program's version numbers go into "CfgMaj" and "CfgMin":
// Taldo stamps major and minor, Merin minor and revision.
struct SystemRules {
  int ProgramVersion::*stampMaj;
  int ProgramVersion::*stampMin;
};
const SystemRules& RulesOf(DeviceModel device) {
  static const SystemRules taldo{&ProgramVersion::major, &ProgramVersion::minor};
  static const SystemRules merin{&ProgramVersion::minor, &ProgramVersion::revision};
  return ByModel(device, taldo, merin);
}

constexpr vb::Byte kEncoderOff = 0x80;
constexpr vb::Byte kUpdateOnMeasurement = 0x08;
constexpr vb::Byte kCh2CurrentExcitation = 0x02;

constexpr vb::Integer kTrimGroups = 7;
constexpr vb::Integer kTrimItems = 10;

// Item i (1 to 10) of a trim group, weighing 2^i in the group's mask.
std::array<std::string, kTrimItems + 1> TrimItemNames(const Model& model, vb::Integer group) {
  std::array<std::string, kTrimItems + 1> names;
  const vb::Integer base = modVyrWiz::SourceGroupBase(group);
  for (vb::Integer i = 1; i <= kTrimItems; ++i) names[i] = modVyrWiz::SourceName(model, base + i);
  return names;
}
std::string TrimKey(vb::Integer group) { return modVyrWiz::ChannelKey(10) + std::to_string(group); }

// Lets pending window events run once. Programming must stay marked busy
// meanwhile, so that a Program click or unsolicited traffic arriving now
// does not start a second run on the same state; the mark is put back as it
// was, also when an event handler fails.
void LetEventsRunOnce(ProgramEnv& env) {
  if (!env.script.doEvents) return;
  Status& status = env.script.status;
  struct Restore {
    Status& status;
    bool was;
    ~Restore() { status.SetProgrammingBusy(was); }
  } restore{status, status.ProgrammingBusy()};
  status.SetProgrammingBusy(true);
  env.script.doEvents();
}

// The auxiliary supply's step: volts over the module's own supply
// constants. Throws when they do not compute.
vb::Byte AuxSupplyStep(const std::string& volts, vb::Single zero, vb::Single span) {
  const auto v = static_cast<vb::Single>(vb::Val(volts));
  return vb::CByte(vb::Value(static_cast<vb::Single>(vb::Divide(v - zero, span))));
}

// The supply's volts and the trigger level, worked back from their steps;
// left unset when the module's constants give no step back (a module never
// calibrated, say).
void ReadSupplyAndTrigger(ProgramEnv& env, Recordset& settings, Recordset& image, const std::string& moduleId) {
  auto read = [&](const char* key) { return ScriptReadValue(env.script, moduleId, image, key, false); };
  auto put = [&](const std::string& key, const std::string& value) {
    ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
  };
  const vb::Value step = read("AuxK1"), zero = read("AuZero"), span = read("AuSpan");
  if (step.Type() != vb::VarType::Boolean && zero.Type() != vb::VarType::Boolean &&
      span.Type() != vb::VarType::Boolean && vb::CSng(span) != 0) {
    const vb::Byte held = vb::CByte(step);
    const vb::Single z = vb::CSng(zero), s = vb::CSng(span);
    const std::string volts = ShortestSame(static_cast<double>(z) + held * static_cast<double>(s), [&](const std::string& t) {
      try {
        return AuxSupplyStep(t, z, s) == held;
      } catch (...) {
        return false;
      }
    });
    put("AuxVset", volts);
  }
  const vb::Value trigger = read("DTrigK1");
  if (trigger.Type() != vb::VarType::Boolean) {
    const vb::Byte held = vb::CByte(trigger);
    std::string message;
    put("DTrigLev", ShortestSame(held * modVyr::kMaxThresholdVolts / 255.0, [&](const std::string& t) {
          vb::Byte level = 0;
          return modVyr::ValidateThreshold(level, t, message) && level == held;
        }));
  }
}

}  // namespace

bool ProgramSystem(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  BlockTrap trap(env, "Program System error;");
  const Model& model = env.model();
  const StoreEnv store = env.Store();
  auto write = [&](const vb::Value& value, const std::string& key) {
    env.state.LastWriteResult = ScriptWriteValueTo(env.script, moduleId, image, value, key);
  };
  // An image value read from the module when the image lacks it; a failed
  // read counts as 0.
  auto imageSingle = [&](const char* key) {
    const vb::Value v = ScriptReadValue(env.script, moduleId, image, key, false);
    return v.Type() == vb::VarType::Boolean ? vb::Single{0} : vb::CSng(v);
  };
  bool ok = true;

  trap.Step([&] {
    const vb::Integer source = modVyrWiz::SourceCode(model, ResultsReadValue(settings, "AxSource", "N"));
    if (source == 255) {
      env.Report(ReportErrorShowTrace, modVyr::GetMessage(model, env.script.mainDb, "NoSource"));
      ok = false;
      return;
    }
    write(std::to_string(source), "AxSource");
  });
  trap.Step([&] { env.state.SetSetupFlag(kEncoderOff, ReadAndGetPlaceInList(store, "CoEncode", settings, moduleId) != 1); });
  trap.Step([&] {
    env.state.SetSetupFlag(kUpdateOnMeasurement, ReadAndGetPlaceInList(store, "AxUpdate", settings, moduleId) == 1);
  });
  trap.Step([&] { env.state.SetSetupFlag(kCh2CurrentExcitation, ResultsReadValue(settings, "A2CurSOn", "Fail") == "Y"); });

  vb::Single offset = 0, calibration = 0;
  trap.Step([&] { offset = imageSingle("CoInTmpOf"); });
  trap.Step([&] { calibration = imageSingle("CoInTmpCa"); });
  trap.Step([&] { LetEventsRunOnce(env); });
  trap.Step([&] { write(offset, "CaInTmpOf"); });
  trap.Step([&] { write(calibration, "CaInTmpCa"); });

  // A value that does not compute (a zero span, out of the byte range) is
  // reported and leaves the key unwritten.
  trap.Step([&] {
    write(AuxSupplyStep(ResultsReadValue(settings, "AuxVset", "8"), imageSingle("AuZero"), imageSingle("AuSpan")),
          "AuxK1");
  });
  trap.Step([&] {
    vb::Byte level = 0;
    std::string message;
    if (modVyr::ValidateThreshold(level, ResultsReadValue(settings, "DTrigLev", "2.4"), message))
      write(level, "DTrigK1");
    else
      env.Report(ReportErrorShowTrace, message);
  });

  trap.Step([&] {
    if (!SelectTrimItems(env, settings, moduleId, true)) ok = false;
  });
  for (vb::Integer group = 0; group < kTrimGroups; ++group) {
    trap.Step([&] {
      const std::string key = TrimKey(group);
      const std::string chosen = ResultsReadValue(settings, key, "None");
      const auto names = TrimItemNames(model, group);
      const auto mask = static_cast<vb::Integer>(MaskOfNames(chosen, 1, kTrimItems, [&](vb::Integer i) { return names[i]; }));
      write(mask, key);
    });
  }

  const SystemRules& rules = RulesOf(model.device);
  trap.Step([&] { write(vb::CByte(vb::Value(env.version.*rules.stampMaj)), "CfgMaj"); });
  trap.Step([&] { write(vb::CByte(vb::Value(env.version.*rules.stampMin)), "CfgMin"); });
  return ok;
}

bool ReadSystem(ProgramEnv& env, const bool& pcSpecial, Recordset& settings, Recordset& image,
                std::string& moduleId) {
  const Model& model = env.model();
  const StoreEnv store = env.Store();
  auto read = [&](const std::string& key) { return ScriptReadValue(env.script, moduleId, image, key, false); };
  auto put = [&](const std::string& key, const std::string& value) {
    ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
  };
  const vb::Byte flags = env.state.SetupFlagByte;

  // A failed read gives False, which reads as 0: "Ch1".
  put("AxSource", modVyrWiz::SourceName(model, vb::CInt(vb::Value(vb::Val(vb::CStr(read("AxSource")))))));
  modVyrScript::MakeSettingFromPlaceInList(store, "CoEncode", settings, moduleId, (flags & kEncoderOff) ? 2 : 1);
  modVyrScript::MakeSettingFromPlaceInList(store, "AxUpdate", settings, moduleId,
                                           (flags & kUpdateOnMeasurement) ? 1 : 2);
  put("A2CurSOn", (flags & kCh2CurrentExcitation) ? "Y" : "N");
  modVyrScript::MakeSettingFromPlaceInList(store, "MainsFre", settings, moduleId, vb::CInt(read("MainsFre")));

  bool trimMenu = false;
  for (vb::Integer group = 0; group < kTrimGroups; ++group) {
    const std::string key = TrimKey(group);
    const vb::Long mask = vb::CLng(read(key));
    const auto names = TrimItemNames(model, group);
    const std::string chosen = NamesOfMask(mask, 1, kTrimItems, [&](vb::Integer i) { return names[i]; });
    // A group without items keeps what the record has; a record without
    // the group gets "None", as a missing group counts as every item chosen.
    if (!chosen.empty()) put(key, chosen);
    else if (ResultsReadValue(settings, key, "").empty()) put(key, "None");
    if (!chosen.empty()) trimMenu = true;
  }
  // The wizard's trim page follows the masks: a module with items has its
  // trim menu on.
  put("TrType", trimMenu ? "TrMenu" : "TrNotSet");
  ReadSupplyAndTrigger(env, settings, image, moduleId);

  if (!pcSpecial) put(modVyrWiz::ChannelKey(7) + "Type", "VyrIdent");
  return true;
}

}  // namespace vyr::program
