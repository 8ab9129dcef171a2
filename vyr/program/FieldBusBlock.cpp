#include "vyr/program/FieldBusBlock.h"

#include "platform/vb/Runtime.h"
#include "vyr/program/Bits.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using modVyrScript::ScriptReadValue;
using modVyrScript::ScriptWriteValueTo;
using modVyrWiz::ResultsReadValue;
using modVyrWiz::ResultsReplaceRec;
using platform::db::Recordset;

// One tick of the bus times, in seconds.
constexpr double kTick = 0.0327675;

// What each protocol programs besides its number, in the order written.
struct Protocol {
  const char* type;    // "FiType"
  vb::Integer number;  // "FiProt"
  bool repVal;         // "FiRepVal"
  bool sendMask;       // "FiSend"
  const char* timeSetting;  // the setting that goes into the one time cell "FiTouVal"
};
constexpr Protocol kProtocols[] = {
    {"FiMrtu", 1, true, false, "FiTouVal"},
    {"FiMasc", 2, false, false, "FiTouVal"},
    {"FiMtal", 3, false, true, "FiSndVal"},
};

const Protocol* ProtocolOfType(const std::string& type) {
  for (const auto& p : kProtocols)
    if (type == p.type) return &p;
  return nullptr;
}
const Protocol* ProtocolOfNumber(vb::Long number) {
  for (const auto& p : kProtocols)
    if (number == p.number) return &p;
  return nullptr;
}

// How the bus address text becomes a byte: Taldo takes its leading number,
// Merin converts the whole text (so "N" or "7x" is a conversion error).
struct FieldBusRules {
  vb::Byte (*address)(const std::string& text);
};
const FieldBusRules& RulesOf(DeviceModel device) {
  static const FieldBusRules taldo{[](const std::string& t) { return vb::CByte(vb::Value(vb::Val(t))); }};
  static const FieldBusRules merin{[](const std::string& t) { return vb::CByte(vb::Value(t)); }};
  return ByModel(device, taldo, merin);
}

vb::Integer SecondsToTicks(const std::string& text) {
  const auto seconds = static_cast<vb::Single>(vb::Val(text));
  return vb::CInt(vb::Value(static_cast<double>(seconds) / kTick));
}

// The shortest time that programs the ticks again: 15 ticks are 0.5 s.
std::string TicksToText(const vb::Value& ticks) {
  const vb::Long held = vb::CLng(ticks);
  return ShortestSame(static_cast<double>(held) * kTick, [&](const std::string& t) {
    try {
      return SecondsToTicks(t) == held;
    } catch (...) {
      return false;
    }
  });
}

// Bit i set when SourceName(i) occurs in the text.
vb::Byte SendMask(const Model& model, const std::string& text) {
  return static_cast<vb::Byte>(MaskOfNames(text, 0, 7, [&](vb::Integer i) { return modVyrWiz::SourceName(model, i); }));
}

constexpr vb::Byte kEightDataBits = 0x03;
constexpr vb::Byte kTwoStopBits = 0x04;
constexpr vb::Byte kParityOn = 0x08;
constexpr vb::Byte kEvenParity = 0x10;

}  // namespace

bool ProgramFieldBus(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  BlockTrap trap(env, "Program Field Buss error;");
  const StoreEnv store = env.Store();
  auto write = [&](const vb::Value& value, const char* key) {
    env.state.LastWriteResult = ScriptWriteValueTo(env.script, moduleId, image, value, key);
  };
  auto setting = [&](const char* key, const char* def) { return ResultsReadValue(settings, key, def); };

  bool ok = true;
  std::string type;
  trap.Step([&] { type = setting("FiType", "FiNotSet"); });
  if (type == "FiNotSet") {
    trap.Step([&] { write(vb::Integer{0}, "FiProt"); });
    return ok;
  }
  if (const Protocol* p = ProtocolOfType(type)) {
    trap.Step([&] { write(p->number, "FiProt"); });
    if (p->repVal) trap.Step([&] { write(vb::CByte(vb::Value(vb::Val(setting("FiRepVal", "N")))), "FiRepVal"); });
    if (p->sendMask) trap.Step([&] { write(SendMask(env.model(), setting("FiSend", "N")), "FiSend"); });
    trap.Step([&] { write(SecondsToTicks(setting(p->timeSetting, "N")), "FiTouVal"); });
  } else {
    env.Report(ReportErrorShowTrace, "Unknown proticol " + type);
    ok = false;
  }

  trap.Step([&] { write(RulesOf(env.model().device).address(setting("FiAddVal", "1")), "FiAddVal"); });
  trap.Step([&] {
    write(vb::CByte(vb::Value(modVyrScript::ReadAndGetPlaceInList(store, "FiBau", settings, moduleId))), "FiBau");
  });
  trap.Step([&] {
    vb::Byte format = kEightDataBits;
    const std::string stop = setting("FiStop", "N");
    if (stop == "2") format |= kTwoStopBits;
    else if (stop != "1") env.Report(ReportErrorShowTrace, "Unknown stop bits");
    switch (modVyrScript::ReadAndGetPlaceInList(store, "FiPari", settings, moduleId)) {
      case 1: break;
      case 2: format |= kParityOn | kEvenParity; break;
      case 3: format |= kParityOn; break;
      default: env.Report(ReportErrorShowTrace, "Unknown parity"); break;
    }
    write(format, "FiStpPar");
  });
  return ok;
}

bool ReadFieldBus(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  BlockTrap trap(env, "Read Field Buss error;");
  const StoreEnv store = env.Store();
  auto read = [&](const char* key) { return ScriptReadValue(env.script, moduleId, image, key, false); };
  auto put = [&](const char* key, const std::string& value) {
    ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
  };

  const Protocol* p = nullptr;
  trap.Step([&] { p = ProtocolOfNumber(vb::CLng(read("FiProt"))); });
  if (!p) {
    trap.Step([&] { put("FiType", "FiNotSet"); });
    return true;
  }
  trap.Step([&] { put("FiType", p->type); });
  if (p->repVal) trap.Step([&] { put("FiRepVal", std::to_string(vb::CLng(read("FiRepVal")))); });
  if (p->sendMask)
    trap.Step([&] {
      const vb::Long mask = vb::CLng(read("FiSend"));
      put("FiSend", NamesOfMask(mask, 0, 7, [&](vb::Integer i) { return modVyrWiz::SourceName(env.model(), i); }));
    });
  trap.Step([&] { put(p->timeSetting, TicksToText(read("FiTouVal"))); });

  trap.Step([&] { put("FiAddVal", std::to_string(vb::CLng(read("FiAddVal")))); });
  trap.Step([&] { modVyrScript::MakeSettingFromPlaceInList(store, "FiBau", settings, moduleId, vb::CInt(read("FiBau"))); });
  trap.Step([&] {
    const vb::Long format = vb::CLng(read("FiStpPar"));
    put("FiStop", (format & kTwoStopBits) ? "2" : "1");
    const vb::Integer parity = (format & (kParityOn | kEvenParity)) == (kParityOn | kEvenParity) ? 2
                               : (format & kParityOn)                                           ? 3
                                                                                                : 1;
    modVyrScript::MakeSettingFromPlaceInList(store, "FiPari", settings, moduleId, parity);
  });
  return true;
}

}  // namespace vyr::program
