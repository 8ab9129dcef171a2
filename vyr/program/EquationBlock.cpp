#include "vyr/program/EquationBlock.h"

#include <memory>

#include "platform/vb/Runtime.h"
#include "vyr/core/NumberText.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/LookupTables.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using modVyrScript::ScriptReadValue;
using modVyrScript::ScriptWriteValueTo;
using modVyrWiz::ResultsReadValue;
using modVyrWiz::ResultsReplaceRec;
using platform::db::Recordset;

constexpr vb::Byte kOnMeasurement = 0x04;
constexpr vb::Byte kPeriodic = 0x20;
constexpr vb::Integer kTables = 4;
// One tick of the equation timer, in seconds (the image holds ticks - 1).
constexpr double kTicksPerSecond = 200;

std::string TableKey(vb::Integer table) { return "E" + std::to_string(table) + "TableL"; }
// A table number as the messages write it, with a sign position: " 0".
std::string Signed(vb::Integer n) { return vb::Str(vb::Value(n)); }

}  // namespace

bool ProgramEquation(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  BlockTrap trap(env, "Program Equation error;");
  auto write = [&](const vb::Value& value, const std::string& key) {
    env.state.LastWriteResult = ScriptWriteValueTo(env.script, moduleId, image, value, key);
  };

  trap.Step([&] {
    env.state.SetSetupFlag(kOnMeasurement, ResultsReadValue(settings, "EOnMeas", "N") != "N");
    env.state.SetSetupFlag(kPeriodic, ResultsReadValue(settings, "EtimerE", "N") != "N");
  });
  // A period whose tick count does not fit 16 bits is reported and not written.
  trap.Step([&] {
    const double seconds = vb::Val(ResultsReadValue(settings, "Etimer", "1"));
    write(vb::CInt(vb::Value(seconds * kTicksPerSecond - 1)), "Etimer");
  });
  trap.Step([&] { write(vb::Integer(ResultsReadValue(settings, "Eauto", "N") == "N" ? 0 : 1), "Eauto"); });

  for (vb::Integer i = 0; i < kTables; ++i) {
    const vb::Integer slot = static_cast<vb::Integer>(i + 1);
    std::string code;
    trap.Step([&] { code = ResultsReadValue(settings, TableKey(i), "None"); });
    if (code == "None") {
      trap.Step([&] { write(vb::Integer{0}, TableKey(i)); });
      continue;
    }
    std::unique_ptr<Recordset> table;
    std::string text;
    bool isSystem = false;
    if (!modVyrScript::OpenLookTable(env.Store(), table, code, text, isSystem)) {
      env.Report(ReportErrorShowTrace, "Equat Table" + Signed(i) + " " + text);
      continue;
    }
    if (i < env.state.TableSlotsUsed) {
      env.Report(ReportErrorShowTrace, "Table" + Signed(i) + "is used by an input and the equation. " +
                        modVyr::GetMessage(env.model(), env.script.mainDb, "Look"));
      return false;
    }
    trap.Step([&] { write(slot, TableKey(i)); });
    trap.Step([&] { write(text, "T" + std::to_string(slot) + "About"); });
    trap.Step([&] { ProgramTable(env, 0, 100, table, slot, image, moduleId); });
  }
  return true;
}

bool ReadEquation(ProgramEnv& env, const bool& pcSpecial, Recordset& settings, Recordset& image,
                  std::string& moduleId) {
  BlockTrap trap(env, "Read Equation error;");
  auto read = [&](const std::string& key) { return ScriptReadValue(env.script, moduleId, image, key, false); };
  auto put = [&](const std::string& key, const std::string& value) {
    ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
  };
  const vb::Byte flags = env.state.SetupFlagByte;

  trap.Step([&] {
    put("EOnMeas", (flags & kOnMeasurement) ? "Y" : "N");
    put("EtimerE", (flags & kPeriodic) ? "Y" : "N");
  });
  // Counted in 32 bits, so that the largest tick count reads back too.
  trap.Step([&] {
    const vb::Long ticks = vb::CLng(read("Etimer"));
    const auto seconds = static_cast<vb::Single>((static_cast<double>(ticks) + 1) / kTicksPerSecond);
    put("Etimer", ConvertSingleToAUStext(env.model(), env.script.notifier, seconds, vb::Integer{0}));
  });
  // The module holds the auto-evaluation whatever its display shows.
  trap.Step([&] { put("Eauto", vb::CLng(read("Eauto")) == 0 ? "N" : "Y"); });
  // The wizard's equation page follows the program the module holds, or
  // its timer: an equation set to run on its timer whose program is not yet
  // written is still the equation. Running on measurement tells nothing,
  // since the wizard sets it for "No equation" too.
  trap.Step([&] {
    const std::string program = vb::Trim(ResultsReadValue(settings, "EquForm", ""));
    put("EType", program.empty() && !(flags & kPeriodic) ? "ENotSet" : "EUser");
  });
  // The slots the equation names hold their tables on every module.
  for (vb::Integer i = 0; i < kTables; ++i) {
    const vb::Integer slot = static_cast<vb::Integer>(i + 1);
    bool failed = false;
    trap.Step([&] {
      if (vb::CLng(read(TableKey(i))) != slot) return;
      std::string code;
      if (!ReadTable(env, slot, code, image, moduleId)) {
        failed = true;
        return;
      }
      put(TableKey(i), code);
    });
    if (failed) return false;
  }
  return true;
}

}  // namespace vyr::program
