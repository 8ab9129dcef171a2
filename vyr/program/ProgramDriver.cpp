#include "vyr/program/ProgramDriver.h"

#include <memory>
#include <optional>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ReadBack.h"
#include "vyr/program/ValueCheck.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageDownload.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::program {

using platform::db::Recordset;

namespace {

// How the models' drivers differ.
struct DriverRules {
  // Refuses a module whose firmware number is OldFirmwareNumber or less.
  bool firmwareGate;
  // Adds the ten unit settings ("A1EngUnt" ...) a definition lacks.
  bool addsUnitSettings;
  // SetupFlagByte starts from the image's "SetupFlag" value, not from 0.
  bool setupFlagFromImage;
};

constexpr DriverRules kTaldoRules{true, true, false};
constexpr DriverRules kMerinRules{false, false, true};

const DriverRules& RulesOf(const Model& model) {
  return ByModel(model.device, kTaldoRules, kMerinRules);
}

// ProgrammingBusy and the pointer for the length of one run.
class BusyRun {
 public:
  explicit BusyRun(ProgramEnv& env) : env_(env) {
    env_.script.status.SetProgrammingBusy(true);
    env_.Pointer(MousePointer::ArrowHourglass);
  }
  ~BusyRun() {
    env_.Pointer(MousePointer::Default);
    env_.script.status.SetProgrammingBusy(false);
  }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

 private:
  ProgramEnv& env_;
};

// The A-D converter off: up to 51 reads of AdControlAddress, the write at
// the first answer. False (quit) when the module refuses the write; a
// module that never answers the read is programmed all the same.
bool SwitchAdOff(ProgramEnv& env) {
  Link& link = env.script.link;
  for (int16_t i = 0; i <= 100; i += 2) {
    env.script.status.SetProgress(i);
    std::string read = modVyrScript::MakeAddressCommand(AdControlAddress, "1RB");
    if (!link.SendReceiveData(read, AdControlAddress)) continue;
    // The read has set the module's pointer to the address.
    std::string write = "1W@41";
    if (link.SendReceiveData(write, AdControlAddress)) return true;
    env.Report(ReportErrorShowTrace, "Could not disable A-D");
    return false;
  }
  return true;
}

// The image the blocks write into. False: quit early.
bool PrepareImage(ProgramEnv& env, Recordset& image, const std::string& moduleId) {
  const MemoryRanges& ranges = env.model().ranges;
  if (!env.model().keepsImage) {
    // A database error is shown in the status line by the store.
    (void)modVyrScript::DeleteScriptAdd(env.script, moduleId, static_cast<vb::Integer>(ranges.imageClear.first),
                                        static_cast<vb::Integer>(ranges.imageClear.last), "");
    return true;
  }
  // An image that holds the module's menus was read from it (or programmed)
  // before: keep it, without the protected area and the old write rows.
  const vb::Value menu = modVyrScript::ScriptReadValue(env.script, moduleId, image, "M1Sel", true);
  if (modVyr::NumberOrZero(menu) != 0) {
    const AddressRange all = ranges.keepImageClearAll.value_or(ranges.imageClear);
    const AddressRange toGo = ranges.keepImageClearToGo.value_or(ranges.imageClear);
    const bool clearedAll = modVyrScript::DeleteScriptAdd(env.script, moduleId, static_cast<vb::Integer>(all.first),
                                                          static_cast<vb::Integer>(all.last), "");
    const bool clearedToGo = modVyrScript::DeleteScriptAdd(
        env.script, moduleId, static_cast<vb::Integer>(toGo.first), static_cast<vb::Integer>(toGo.last), "z");
    if (clearedAll && clearedToGo) return true;
  }
  return ReadDeviceMemory(env, image, moduleId);
}

// The settings that go into the image unchanged. False: the query did not
// open (quit early).
bool WriteDirectKeys(ProgramEnv& env, BlockTrap& trap, Recordset& image, const std::string& moduleId) {
  std::string source =
      "SELECT ModuleKeys.Key, Module.txtValue FROM ModuleKeys "
      "INNER JOIN Module ON ModuleKeys.Key = Module.Key "
      "WHERE ModuleKeys.Direct=True AND Module.Module=" +
      SqlNumber(moduleId);
  std::unique_ptr<Recordset> rows;
  if (!modVyr::OpenQuery(env.script.mainDb, rows, source, false, false)) return false;
  for (; !rows->Eof(); rows->MoveNext()) {
    trap.Step([&] {
      const vb::Value value = rows->Get("txtValue");
      env.state.LastWriteResult = modVyrScript::ScriptWriteTxtValueTo(
          env.script, moduleId, image, value.IsNull() ? std::string() : value.ToString(), rows->Get("Key").ToString());
    });
  }
  rows->Close();
  return true;
}

// Steps 3 to 14 of a run; False when the run quits early. ok is cleared by
// every block that fails and by every run-time error the trap catches.
bool Run(const std::vector<NamedProgrammer>& blocks, ProgramEnv& env, BlockTrap& trap,
         platform::db::WriteBatch& batch, Recordset& settings, Recordset& image, std::string& moduleId,
         const std::string& description, bool& ok) {
  const DriverRules& rules = RulesOf(env.model());
  ScriptEnv& script = env.script;
  bool go = false;
  // Before the first exchange: a number no single holds would stop a block
  // half way, or program it as if the number were 0; a program longer than
  // its cell would be cut mid-instruction.
  const auto refuse = [&](const std::string& message, const std::string& what) {
    env.Report(ReportErrorShowTrace, "Program All refused;" + message);
    script.status.ShowStatus("Program Failed: " + what);
    script.prompter.MsgBox(message, platform::ui::vbCritical, "Program All");
    return false;
  };
  std::optional<RefusedValue> refused;
  trap.Step([&] { refused = FirstValueNoSingleHolds(env, moduleId); });
  if (refused) return refuse(RefusedValueMessage(*refused), refused->key + " \"" + refused->value + "\"");
  std::optional<LongProgram> longProgram;
  trap.Step([&] { longProgram = ProgramNoCellHolds(env, moduleId); });
  if (longProgram)
    return refuse(LongProgramMessage(env, *longProgram),
                  longProgram->key + " of " + std::to_string(longProgram->length) + " characters");
  trap.Step([&] { go = script.link.CanProgramVyr(); });
  if (!go) return false;
  ok = true;

  trap.Step([&] { script.status.ShowStatus("VYR S/W" + ReadInternalSoftware(env)); });
  if (rules.firmwareGate && env.state.FirmwareNumber <= OldFirmwareNumber) {
    // A version read answered only with damaged replies says nothing of the
    // module's software: name the damage, not an old module.
    if (env.state.FirmwareNumber == -1 && !script.link.BadCheckReply().empty())
      env.ShowMsg(BadCheckMessage(script.link.BadCheckReply()));
    else
      env.ShowMsg(modVyr::GetMessage(env.model(), script.mainDb, "VyrOld"));
    return false;
  }

  trap.Step([&] { go = SwitchAdOff(env); });
  if (!go) return false;

  trap.Step([&] { go = PrepareImage(env, image, moduleId); });
  if (!go) return false;

  if (rules.addsUnitSettings) {
    for (vb::Integer n = 0; n <= 9; ++n)
      trap.Step([&] {
        (void)modVyrWiz::ResultsGetOrAdd(settings, modVyrWiz::ChannelPrefix(n) + "EngUnt", "NotSet", moduleId);
      });
  }

  trap.Step([&] { go = WriteDirectKeys(env, trap, image, moduleId); });
  if (!go) return false;

  trap.Step([&] {
    env.state.LastWriteResult =
        modVyrScript::ScriptWriteValueTo(script, moduleId, image, vb::Value(description), "CoAbout");
  });

  env.state.SetupFlagByte = 0;
  if (rules.setupFlagFromImage)
    trap.Step([&] {
      env.state.SetupFlagByte =
          vb::CByte(modVyrScript::ScriptReadValue(script, moduleId, image, "SetupFlag", false));
    });

  for (const NamedProgrammer& block : blocks) {
    bool programmed = false;
    trap.Step([&] { programmed = block.run(env, settings, image, moduleId); });
    if (!programmed) ok = false;
  }

  trap.Step([&] {
    env.state.LastWriteResult =
        modVyrScript::ScriptWriteValueTo(script, moduleId, image, vb::Value(env.state.SetupFlagByte), "SetupFlag");
  });

  const AddressRange toGo = env.model().ranges.toGo;
  const auto first = static_cast<vb::Integer>(toGo.first);
  const auto last = static_cast<vb::Integer>(toGo.last);
  trap.Step([&] { go = modVyrScript::UpdateToGo(script, moduleId, image, first, last, false); });
  if (!go) return false;
  trap.Step([&] { go = modVyrScript::RunToGoBlock(script, moduleId, &image, first, last); });
  if (!go) return false;
  // The rows are all written by now: they are committed while the module
  // restarts rather than after it.
  trap.Step([&] { go = modVyrScript::ResetModule(script, [&] { trap.Step([&] { batch.Commit(); }); }); });
  return go;
}

}  // namespace

bool ProgramAll(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId,
                std::string& description) {
  return ProgramAllWith(ProgramBlockOrder(), env, settings, image, moduleId, description);
}

bool ProgramAllWith(const std::vector<NamedProgrammer>& blocks, ProgramEnv& env, Recordset& settings,
                    Recordset& image, std::string& moduleId, std::string& description) {
  if (env.script.status.ProgrammingBusy()) return false;
  env.state.TableSlotsUsed = 0;
  BusyRun busy(env);
  BlockTrap trap(env, "Program All error;");
  bool ok = false;
  // The run's rows in one transaction, committed however the run ends:
  // a failed run's rows stay.
  platform::db::WriteBatch batch(env.script.mainDb.ParentWorkspace());
  const bool ran = Run(blocks, env, trap, batch, settings, image, moduleId, description, ok);
  trap.Step([&] { batch.Commit(); });
  if (!ran) {
    env.Diagnostic("Program All Quit Early");
    return false;
  }
  // A run-time error the trap reported is a step that did not do its work.
  return ok && trap.Errors() == 0;
}

}  // namespace vyr::program
