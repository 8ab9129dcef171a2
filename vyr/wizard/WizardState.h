#pragma once
// The record every wizard routine of one wizard window takes by reference:
// the page's message groups, the allowable range and source bounds, the
// wizard's type, module and step, and the flags of a run. Each window has
// its own; nested wizard windows share only the settings recordset.
#include <cstdint>
#include <string>

#include "vyr/core/ScopedFlag.h"
#include "vyr/store/WizardSql.h"

namespace vyr::modWizShared {

struct WizardState {
  bool UnitConversion = false;     // the page shows values in a display unit
  std::string RanMinText;          // allowable range of the page's range type
  std::string RanMaxText;
  std::string MinBoundText;        // bounds of the chosen output source
  std::string MaxBoundText;
  std::string BuildMessages;       // page building and list filling
  std::string CheckMessages;       // field checks
  std::string TableMessages;       // linearisation-table choice
  std::string ControlMessages;     // control-input allocation
  std::string SourceMessages;      // output-source check (shown first)
  std::string HelperText;          // hint lines
  std::string AboutText;           // about the chosen range type or menu item
  WizardType Type = wtNewModule;
  std::string ModuleName;          // the module's number as text, leading blank kept
  uint8_t Step = 0;                // 1 the menu page, 2 and up the standard's steps
  bool Busy = false;               // the program fills lists and fields: handlers stand still
  std::string AddInCode;           // control key of an Add in run ("ObjHold", ...)
  bool VerifyResult = false;
  bool PrevStepWasInput = false;   // the step just left was an input channel
  bool ShowPageAtEnd = false;      // false while a run steps by itself (pages stay hidden)
  std::string StepType;            // Verify, Modify: the step channel's type as the record held it
};

// Holds Busy set for a scope and gives it back as it found it, however the
// scope ends: an error inside a build never leaves the page frozen. Nested
// scopes keep Busy set until the outermost one ends.
class BusyScope : public ScopedFlag {
 public:
  explicit BusyScope(WizardState& state) : ScopedFlag(state.Busy) {}
};

}  // namespace vyr::modWizShared
