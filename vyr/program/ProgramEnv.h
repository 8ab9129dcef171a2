#pragma once
// What module programming and read-back reach: the image engine's
// surroundings (database, memory map, link, status, trace, message boxes),
// the programming state that lives for the whole run of the program, the
// program's version, the record windows, the trim-menu dialog, the beep and
// the mouse pointer. The program builds one from its session and main
// window; tests from copies of the shipped databases and a simulated module.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vyr/core/ProgramVersion.h"
#include "vyr/program/Bits.h"
#include "vyr/core/records/RecordWindows.h"
#include "vyr/store/ScriptEnv.h"
#include "vyr/store/StoreEnv.h"

namespace vyr::program {

// Module-level state of programming and read-back (0 or False at start).
// ProgrammingBusy is Status::ProgrammingBusy, where the receive handler
// reads it.
struct ProgramState {
  uint8_t SetupFlagByte = 0;
  void SetSetupFlag(uint8_t flag, bool on) { SetupFlagByte = WithBit(SetupFlagByte, flag, on); }
  int16_t TableSlotsUsed = 0;
  bool LastWriteResult = false;  // stored, never tested
  int32_t FirmwareNumber = 0;
};

enum class MousePointer : int16_t { Default = 0, Hourglass = 11, ArrowHourglass = 13 };

class TrimDialog;  // vyr/program/TrimDialog.h
// Loads the trim-menu dialog without showing it, in its design state.
using TrimDialogLoader = std::function<std::unique_ptr<TrimDialog>()>;

struct ProgramEnv {
  ScriptEnv& script;  // model, mainDb, memMapRs, link, status, report, prompter
  ProgramState& state;
  ProgramVersion version;
  // The diagnostic lines are written only when on (the debug programs).
  bool diagnostics = true;
  // Where a record read back opens; null: no window opens.
  recordkeeping::RecordWindows* records = nullptr;
  TrimDialogLoader loadTrimDialog{};
  std::function<void()> beep{};
  std::function<void(MousePointer)> setMousePointer{};
  // The information window frmMsg (ShowMsg).
  std::function<void(const std::string&)> showMsg{};

  const Model& model() const { return script.model; }
  StoreEnv Store() const { return StoreEnv{script.model, script.mainDb, script.report, script.prompter}; }
  void Report(ReportKind kind, const std::string& text) const { script.report.ReportMessage(kind, text); }
  // Diagnostic lines (kind 4) go out only in the debug programs.
  void Diagnostic(const std::string& text) const {
    if (diagnostics) Report(ReportErrorShowTrace, text);
  }
  void Beep() const {
    if (beep) beep();
  }
  void Pointer(MousePointer p) const {
    if (setMousePointer) setMousePointer(p);
  }
  void ShowMsg(const std::string& text) const {
    if (showMsg) showMsg(text);
  }
};

}  // namespace vyr::program
