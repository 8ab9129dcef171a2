#pragma once
// One wizard window as its routines see it: the page (WizardPage.h), the
// state (WizardState.h), the window's recordsets, the program's services
// and the routines of the page-building side. Every wizard routine takes a
// WizardRun&; a nested wizard window is a WizardRun of its own that shares
// only the Results recordset (and the services) with its caller.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/store/StoreEnv.h"
#include "vyr/wizard/WizardPage.h"
#include "vyr/wizard/WizardState.h"

namespace vyr::modWizShared {

using platform::db::Recordset;

struct WizardRun;

// The "Outputs To Send" dialog's content: the eight boxes' captions and
// ticks and the message above them.
struct OutputsChoice {
  std::array<std::string, 8> captions;
  std::array<bool, 8> ticked{};
  std::string message;
};

// The program's surroundings, the same for every wizard window of a program.
struct WizardServices {
  WizardServices(const Model& m, platform::db::Database& db, Report& r, platform::ui::Prompter& p)
      : model(m), mainDb(db), report(r), prompter(p) {}

  const Model& model;
  platform::db::Database& mainDb;
  Report& report;
  platform::ui::Prompter& prompter;
  // The equation outputs' check when a run leaves the input channels; null
  // while the program has none (then nothing is checked).
  std::function<void(Recordset& results, const std::string& module, bool isInModifyMode)> VerifyEquation;
  // The lookup-table editor: ViewUser answers the code chosen (the code it
  // was given when cancelled); ViewSystem only shows. Null: no editor.
  std::function<std::string(const std::string& code)> ViewUser;
  std::function<void(const std::string& code)> ViewSystem;
  std::function<void()> Beep;
  // Shows the "Outputs To Send" dialog modally; True on OK, the ticks then
  // as the user left them. Null: no dialog (the choice is refused).
  std::function<bool(OutputsChoice& choice)> OutputsToSend;
  // The calibration dialog: reads fields 1, 2, 6 and 7 and, unless
  // cancelled, writes the new range into fields 1 and 2. Null: none (the
  // button is disabled).
  std::function<void(WizardPage& page)> CalibrateToMeasurement;
  // The program's status window (the older model's one-line note); null:
  // the program has none.
  std::function<void(const std::string& text)> ShowStatusLabel;

  StoreEnv Store() const { return StoreEnv{model, mainDb, report, prompter}; }
};

// The routines of the page-building side (option lists, page builder,
// field checks, sources and control inputs). The step engine and the
// window's handlers call them only through here, so both sides build and
// test apart. StandardPageRoutines() is defined with the page builder.
struct PageRoutines {
  // List 0 of a step page: the range types of group mg ("*": by channel
  // alone) of channel ch, or only rangeType when given; preselects and
  // commits the module's current type.
  std::function<void(WizardRun&, const std::string& mg, const std::string& ch, const std::string& rangeType)>
      SelectRangeAndList;
  // List 1 of the menu page: the items of the current MenuRows group.
  std::function<void(WizardRun&)> FillMenuGroupList;
  // Commits the choice in list index (userClick: the user's click).
  std::function<void(WizardRun&, int index, bool userClick)> OptionListClick;
  std::function<void(WizardRun&)> ValidateFields;
  std::function<void(WizardRun&)> ShowWizardMessages;
  // After the commit of a "D1Contro"/"D2Contro" row (isY: its value is "Y").
  std::function<void(WizardRun&, const std::string& key, bool isY)> FreeControlInputs;
  std::function<void(WizardRun&)> SelectLinearisationTable;
  // The control-input pass of list index (userClick false: by program).
  std::function<void(WizardRun&, bool userClick, int index)> AllocateControlInput;
};
PageRoutines StandardPageRoutines();

// The window's recordsets. Results is the caller's ModuleSettings itself.
struct WizardRecordsets {
  Recordset* Results = nullptr;
  std::unique_ptr<Recordset> MenuRows;    // list 0 of the menu page
  std::unique_ptr<Recordset> ItemRows;    // Menu2 items of the chosen group
  std::unique_ptr<Recordset> StepRows;    // StandSteps of the chosen standard
  std::unique_ptr<Recordset> DetailRows;  // range details of the page
};

// What a routine asks of the window itself; the window (or a test) sets them.
struct WindowRequests {
  std::function<void()> Hide;    // the modal show returns, the window stays loaded
  std::function<void()> Unload;  // the window closes
  std::function<void(int list)> SetFocusList;
  std::function<void()> Yield;   // lets pending window events run
  // The option chooser: index in and out; false on Cancel.
  std::function<bool(int& index, const std::vector<std::string>& options, const std::string& caption,
                     const std::string& message)>
      SelectOption;
};

struct WizardRun {
  WizardRun(const WizardServices& s, const PageRoutines& r) : services(s), routines(r) {}
  WizardRun(const WizardRun&) = delete;
  WizardRun& operator=(const WizardRun&) = delete;

  const WizardServices& services;
  const PageRoutines& routines;
  WizardPage page;
  WizardState state;
  WizardRecordsets rs;
  WindowRequests window;
  std::string StartAt;         // Modify: the channel where automatic stepping stops
  bool FirstActivation = false;
  // Set while StepBackNext runs: the events it lets run at its start must
  // not step the run from inside its own step.
  bool Stepping = false;

  StoreEnv Store() const { return services.Store(); }
  // The settings recordset; error 91 when the run has none.
  Recordset& Results() const;
  // The text of a message key (table About).
  std::string GetMessage(const std::string& key) const;
};

}  // namespace vyr::modWizShared
