/*
 * Runs one wizard session from the entry call to the closing of its window. An entry method
 * replaces the run, opens the menu rows and shows the window modally; the host then calls
 * Form_Activate, which builds the menu page and, for Modify and Verify, presses Next by program
 * until a page, a wanted channel or the finish state stops it. Control events come back through
 * the page callbacks wired in NewRun, and the Back, Next and Finish handlers move the run with
 * StepBackNext. Look-ups, Close and Finish may start nested wizards, which work on the same
 * results recordset but have a run of their own.
 */
#include "vyr/wizard/Wizard.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/ControlInputs.h"
#include "vyr/wizard/MenuQueries.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/WizardRules.h"

namespace vyr::modWizShared {

using modVyr::VarToStr;
using platform::ui::vbCritical;
using platform::ui::vbOKOnly;

namespace {

// Looks at the first letter only: "A1" and "D2" pass, "R1" and an empty code do not.
bool StartsInput(const std::string& ch) { return !ch.empty() && (ch[0] == 'A' || ch[0] == 'D'); }

// Gives empty text when no steps are open or the cursor is on no row, so callers can compare
// channels without testing the recordset first.
std::string CurrentCh(const WizardRun& run) {
  const Recordset* steps = run.rs.StepRows.get();
  return steps && steps->HasCurrent() ? VarToStr(steps->Get("Ch")) : std::string();
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == x) return true;
  return false;
}

// The control function the look-up button of list index adds: that of the
// list's own choice. AddInCode holds the function of the list the control
// pass saw last, which is another list's after a page is built.
std::string AddInCodeOf(const WizardRun& run, int index) {
  const std::string code = ControlKeyOf(run.services.model.device, run.page.ListOpt.at(index).Text());
  return code != "None" ? code : run.state.AddInCode;
}

}  // namespace

// Keeps references to services and routines, so both must outlive the wizard; the host is owned. A
// run is made at once so that Run() is valid before the first entry method.
Wizard::Wizard(const WizardServices& services, const PageRoutines& routines, std::unique_ptr<WizardHost> host)
    : services_(services), routines_(routines), host_(std::move(host)) {
  NewRun();
}

Wizard::~Wizard() = default;

void Wizard::NewRun() {
  // Page, state and recordsets of the previous run go with it, so references into the old run must
  // not be kept across an entry call. The callbacks below capture the wizard, not the run, and
  // therefore act on whichever run is current.
  run_ = std::make_unique<WizardRun>(services_, routines_);
  WizardRun& run = *run_;
  run.window.Hide = [this] { host_->Hide(); };
  run.window.Unload = [this] { host_->Unload(); };
  run.window.Yield = [this] { host_->Yield(); };
  run.window.SetFocusList = [this](int list) { host_->SetFocusList(list); };
  run.window.SelectOption = [this](int& index, const std::vector<std::string>& options, const std::string& caption,
                                   const std::string& message) {
    return host_->SelectOption(index, options, caption, message);
  };
  PageHandlers& on = run.page.On;
  // Presses made by program pass through Guarded as well, so an error inside a step does not reach
  // the code that called Press.
  on.CmdBackNext_Click = [this](int i) { Guarded("VyrWiz.cmdBackNext", [&] { CmdBackNext_Click(i); }); };
  on.cmdLookUp_Click = [this](int i) { Guarded("VyrWiz.cmdLookUp", [&] { cmdLookUp_Click(i); }); };
  on.ListOpt_Click = [this](int i) { Guarded("VyrWiz.ListOpt", [&] { ListOpt_Click(i); }); };
  on.txtField_Change = [this](int i) { Guarded("VyrWiz.txtField", [&] { txtField_Change(i); }); };
  on.CmdShift_Click = [this](int i) { Guarded("VyrWiz.CmdShift", [&] { CmdShift_Click(i); }); };
  on.cmdCalToMeasurement_Click = [this] {
    Guarded("VyrWiz.cmdCalToMeasurement", [&] { cmdCalToMeasurement_Click(); });
  };
  // The page is new with each run, so settings that depend on the model or the program have to be
  // applied again here.
  run.page.tipsTrimmed = services_.model.hasSplitTrimmed;
  run.page.cmdCalToMeasurement.Enabled = static_cast<bool>(services_.CalibrateToMeasurement);
  if (!services_.CalibrateToMeasurement) run.page.cmdCalToMeasurement.ToolTipText = "No calibration in this program";
}

void Wizard::Guarded(const char* title, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    // CurrentError has to be asked inside the catch block, while the exception is still the
    // current one.
    const vb::RuntimeError e = vb::CurrentError();
    services_.prompter.MsgBox(e.Description(), vbCritical, title);
  }
}

// ---------------------------------------------------------------------------
// Entry methods

bool Wizard::Load(WizardType type, Recordset& results, const std::string& moduleName, const std::string& headline) {
  // Must come first: everything set below, and whatever an entry method sets after Load, belongs
  // to the new run.
  NewRun();
  WizardRun& run = *run_;
  run.state.Type = type;
  run.FirstActivation = true;
  // Only the address is kept, so the caller's recordset must stay alive for as long as the run is
  // used.
  run.rs.Results = &results;
  run.state.ModuleName = moduleName;
  run.page.labHeadline.Caption = headline;
  ClearPage(run, 0);
  return true;
}

void Wizard::OpenMenuSnapshot(const std::string& sql) {
  run_->rs.MenuRows = services_.mainDb.OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  // With DAO recordsets the row count is complete only once the last row has been visited. Errors
  // here are left to the catch block of the calling entry method.
  run_->rs.MenuRows->MoveLast();
}

bool Wizard::OpenMenuQuery(const std::string& sql) {
  // OpenQuery works on this copy, and after a failure its content is the text shown in the box.
  std::string source = sql;
  if (modVyr::OpenQuery(services_.mainDb, run_->rs.MenuRows, source, false, true)) return true;
  services_.prompter.MsgBox(source, vbOKOnly);
  return false;
}

void Wizard::ShowModalRun() {
  host_->ShowModal(*this);
  if (WizardRulesOf(services_.model.device).headlineInStatusWindow && services_.ShowStatusLabel)
    services_.ShowStatusLabel(run_->page.labHeadline.Caption);
}

bool Wizard::WizModify(Recordset& results, const std::string& moduleName, const std::string& startAt) {
  try {
    Load(wtModify, results, moduleName, "Modify Wizard");
    // Set after Load, which would otherwise discard it together with the old run.
    run_->StartAt = startAt;
    OpenMenuSnapshot(MakeMenu2Sql(wtModify, ""));
    ShowModalRun();
    // The modal show also returns when the window was merely hidden, so it is unloaded here. Close
    // may have unloaded it already; the host can thus receive Unload twice in one run.
    host_->Unload();
    return true;
  } catch (...) {
    services_.prompter.MsgBox(vb::CurrentError().Description(), vbCritical);
    return false;
  }
}

bool Wizard::WizVerify(Recordset& results, const std::string& moduleName) {
  try {
    Load(wtVerify, results, moduleName, "Verify Wizard");
    OpenMenuSnapshot(MakeMenu2Sql(wtVerify, ""));
    run_->page.labHeadline.Caption = "Verify Wizard";
    ShowModalRun();
    // Form_Activate leaves this true when its presses reach the finish state and false when they
    // stop at a page.
    const bool result = run_->state.VerifyResult;
    host_->Unload();
    return result;
  } catch (...) {
    services_.prompter.MsgBox(vb::CurrentError().Description(), vbCritical);
    return false;
  }
}

bool Wizard::WizChangeRange(Recordset& results, const std::string& moduleName, std::string& mg,
                            const std::string& ch) {
  try {
    Load(wtChangeRange, results, moduleName, "Change Range Wizard");
    OpenMenuSnapshot(MakeMenu1Sql(wtChangeRange, ch));
    run_->page.labHeadline.Caption = "Chamge Range";
    ShowModalRun();
    host_->Unload();
    // The steps belong to the run, not to the window, and can still be read after Unload. The
    // count is tested before MoveFirst because an empty set has no first row; mg keeps the
    // caller's value on every false return.
    Recordset* steps = run_->rs.StepRows.get();
    if (!steps || steps->RecordCount() == 0) return false;  // no standard's steps: quietly
    steps->MoveFirst();
    mg = VarToStr(steps->Get("Mg"));
    return true;
  } catch (...) {
    services_.prompter.MsgBox(vb::CurrentError().Description(), vbCritical);
    return false;
  }
}

// Unlike Modify, Verify and Change Range, this entry method has no catch block: errors raised
// outside the handlers reach the caller.
bool Wizard::WizSelection(Recordset& results, const std::string& moduleName) {
  Load(wtNewModule, results, moduleName, "New Module Wizard");
  if (!OpenMenuQuery(MakeMenu1Sql(wtNewModule, ""))) return false;
  {
    // Every settings row of the run (its pages, Add ins and closing Verify)
    // goes in with one commit when the window goes: a run cut short by a
    // crash leaves the record as New made it, never a module half defined.
    platform::db::WriteBatch run(services_.mainDb.ParentWorkspace());
    ShowModalRun();
  }
  host_->Unload();
  return true;
}

bool Wizard::WizAddIn(const std::string& addInCode, Recordset& results, const std::string& moduleName) {
  Load(wtAddIn, results, moduleName, "Add in Wizard");
  // Has to follow Load, which starts with a fresh state.
  run_->state.AddInCode = addInCode;
  std::string sql;
  try {
    sql = MakeMenu1Sql(wtAddIn, addInCode);
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox("OpenQuery" + e.Description(), vbOKOnly);
    host_->Unload();
    return false;
  }
  const bool opened = OpenMenuQuery(sql);
  // The result tells whether the menu opened and the window was shown, not whether the user chose
  // anything.
  if (opened) ShowModalRun();
  host_->Unload();
  return opened;
}

// ---------------------------------------------------------------------------
// Automatic start

void Wizard::Form_Activate() {
  WizardRun& run = *run_;
  if (!run.FirstActivation) return;
  Guarded("VyrWiz.Form_Activate", [&] {
    WizardPage& page = run.page;
    WizardState& st = run.state;
    Button& next = page.CmdBackNext[kNext];
    page.labMessage.Caption = "Please Wait";
    page.labMessage.Visible = true;
    // Cleared before the first page is built: building yields to window events, and another
    // activation arriving then would start the run a second time.
    run.FirstActivation = false;
    page.labName.Caption = "VYR" + st.ModuleName;
    StepBackNext(run, false, false);
    switch (st.Type) {
      case wtVerify: {
        st.VerifyResult = true;
        st.ShowPageAtEnd = false;
        // Each press commits a page and builds the next; a page with a red title or red enabled
        // field label disables Next and ends the loop there.
        while (next.Enabled) {
          const uint8_t before = st.Step;
          next.Press();
          if (next.Caption == "&Close") {
            host_->Hide();
            return;
          }
          // Guarded has already shown the error, so an unchanged step is the only sign of failure
          // here. Without this exit the loop would repeat the same press and box endlessly.
          if (st.Step == before) break;  // the press failed: show where it stands
        }
        st.ShowPageAtEnd = true;
        ShowPage(run);
        st.VerifyResult = false;
        break;
      }
      case wtModify: {
        // Leaves the menu page so that the steps are open before the loop looks at their channels.
        next.Press();
        st.ShowPageAtEnd = false;
        while (next.Enabled) {
          Recordset* steps = run.rs.StepRows.get();
          if (!steps || steps->AbsolutePosition() == -1) return;
          // Tested before the press, so the wanted step's page stays up. With StartAt "A2" and
          // steps A1, A2, O1, the loop presses past A1 and stops on A2; a channel that never
          // matches lets the run go on to its end.
          if (CurrentCh(run) == run.StartAt) break;
          const uint8_t before = st.Step;
          next.Press();
          // Past the last step the run is in its finish state.
          if (steps->Eof() || next.Caption == "&Close") return;
          if (st.Step == before) break;
        }
        st.ShowPageAtEnd = true;
        ShowPage(run);
        break;
      }
      case wtNewModule:
      case wtAddIn:
      case wtChangeRange: st.ShowPageAtEnd = true; break;
    }
  });
}

// ---------------------------------------------------------------------------
// Handlers

void Wizard::CmdBackNext_Click(int index) {
  WizardRun& run = *run_;
  // A press that arrives while a step is being built (its yield lets
  // events run) is dropped: it would step the run from inside that step,
  // committing a page half built.
  if (run.Stepping) return;
  switch (index) {
    case kBack: StepBackNext(run, true, false); break;
    case kNext:
      // A Change Range ends with its first Next. Hiding lets the modal show return once this
      // handler is done, while the step below still commits the chosen standard, whose steps
      // WizChangeRange then reads.
      if (run.state.Type == wtChangeRange) host_->Hide();
      if (run.page.CmdBackNext[kNext].Caption == "&Close") CloseSequence();
      else StepBackNext(run, false, true);
      break;
    case kFinish: Finish(); break;
    default: break;
  }
}

void Wizard::CloseSequence() {
  WizardRun& run = *run_;
  // Done before the Verify, so that it judges the record without the unused entries. A closing
  // Verify just unloads; verifying here would make it nest itself.
  modVyrWiz::ResultsRemoveUnused(services_.mainDb, run.Results());
  switch (run.state.Type) {
    case wtNewModule:
    case wtModify:
    case wtChangeRange: VerifyAndUnload(); break;
    case wtAddIn:
    case wtVerify: host_->Unload(); break;
  }
}

void Wizard::Finish() {
  WizardRun& run = *run_;
  // The channel is read on both sides of the step because the step moves the cursor. In a Modify,
  // A1 to A2 runs VerifyEquation, while A1 to D2 and A1 to O1 do not.
  const std::string before = CurrentCh(run);
  StepBackNext(run, false, true);
  const std::string after = CurrentCh(run);
  if (run.state.Type == wtModify && StartsInput(before) && StartsInput(after) && after != "D2" &&
      services_.VerifyEquation)
    services_.VerifyEquation(run.Results(), run.state.ModuleName, true);
  // For the other types Finish amounts to a single Next.
  if (run.state.Type != wtVerify && run.state.Type != wtModify) return;
  Button& next = run.page.CmdBackNext[kNext];
  if (next.Enabled) next.Press();
  Recordset* steps = run.rs.StepRows.get();
  if (steps && steps->AbsolutePosition() < steps->RecordCount()) {
    modVyrWiz::ResultsRemoveUnused(services_.mainDb, run.Results());
    VerifyAndUnload();
  }
}

void Wizard::VerifyAndUnload() {
  WizardRun& run = *run_;
  Wizard& nested = NewNestedWizard();
  if (nested.WizVerify(run.Results(), run.state.ModuleName)) host_->Unload();
  else ShowFailure();
}

void Wizard::ShowFailure() {
  WizardRun& run = *run_;
  // Clearing comes first because it disables Next, which is then enabled again as "&Close". That
  // caption is what CmdBackNext_Click tests, so the next press goes to CloseSequence and, where
  // the type calls for it, verifies again.
  ClearPage(run, 0);
  run.page.CmdBackNext[kNext].Enabled = true;
  run.page.CmdBackNext[kNext].Caption = "&Close";
  run.page.labMessage.Caption = run.GetMessage("WizardCorrect");
  run.page.labMessage.Visible = true;
  if (services_.Beep) services_.Beep();
}

Wizard& Wizard::NewNestedWizard() {
  // Destroys the nested wizard made before, so a reference from an earlier call is no longer
  // valid. The new one stays after its run so that Nested() can still return it.
  nested_ = host_->NewNested();
  return *nested_;
}

void Wizard::cmdLookUp_Click(int index) {
  WizardRun& run = *run_;
  WizardPage& page = run.page;
  WizardState& st = run.state;
  Wizard& nested = NewNestedWizard();
  // Button 0 belongs to the range list and works only in Verify and Modify.
  if (index == 0) {
    if (st.Type != wtVerify && st.Type != wtModify) return;
    const std::string ch = CurrentCh(run);
    if (ch == "A2" && modVyrWiz::ResultsReadValue(run.Results(), ch + "CanUse", "Y") != "Y") {
      // The part after the tab is the entry's code: for channel A2 a stored "A2CanUse" other than
      // "Y" adds an entry with code "A2NotSet", and no range can be picked.
      page.ListOpt[0].AddItem("Disabled By " + modVyrWiz::SourceName(services_.model, 0) + "\t" + ch + "NotSet");
      return;
    }
    if (!routines_.SelectRangeAndList) return;
    if (IsOneOf(ch, {"A1", "A2", "D1", "D2", "Fi"})) {
      std::string mg;
      // An empty mg means no range group came back, and the lists stay as they are.
      if (nested.WizChangeRange(run.Results(), st.ModuleName, mg, ch) && !mg.empty())
        routines_.SelectRangeAndList(run, mg, ch, "");
    } else if (IsOneOf(ch, {"R1", "R2", "O1", "Co"})) {
      routines_.SelectRangeAndList(run, "*", ch, "");
    }
    return;
  }
  ListBox& list = page.ListOpt.at(index);
  // The list's tag decides what its button does: view a linearisation table, choose fieldbus
  // outputs, or, for other tags, run an Add in.
  const std::string tag = page.ListTitle[index].Tag;
  if (IsOneOf(tag, {"A1TableL", "A2TableL", "D1TableL", "D2TableL"})) {
    const std::string caption = page.cmdLookUp[index].Caption;
    if (caption == "&u") {
      if (!services_.ViewUser) return;
      const std::string current = list.Text();
      const std::string name = services_.ViewUser(current);
      const char* cancelled = WizardRulesOf(services_.model.device).tableViewCancelled;
      // Some models return a fixed name when the viewer is cancelled; that name must not end up as
      // a list entry. An unchanged name is not added twice.
      if (name != current && !(cancelled && name == cancelled)) {
        list.AddItem(name);
        list.SetListIndex(list.ListCount() - 1);
      }
      // Runs after the viewer closes even if the name stayed the same or the view was cancelled.
      if (routines_.SelectLinearisationTable) routines_.SelectLinearisationTable(run);
    } else if (caption == "&v") {
      if (services_.ViewSystem) services_.ViewSystem(list.Text());
    }
  } else if (tag == "FiSend") {
    std::string value = list.Text();
    if (ChooseFieldbusOutputs(run, value)) {
      // Clear raises no click, so only the selection of the single new entry is reported to
      // ListOpt_Click.
      list.Clear();
      list.AddItem(value);
      list.SetListIndex(0);
    }
  } else if (nested.WizAddIn(AddInCodeOf(run, index), run.Results(), st.ModuleName)) {
    // Allocation precedes UpdateNextButton, which judges the titles as they stand at that moment.
    if (routines_.AllocateControlInput) routines_.AllocateControlInput(run, true, index);
    UpdateNextButton(run);
    if (routines_.ShowWizardMessages) routines_.ShowWizardMessages(run);
  }
}

void Wizard::ListOpt_Click(int index) {
  // SetListIndex raises a click for selections made by code too; Busy keeps those made during a
  // run's own work from being handled as user choices.
  if (run_->state.Busy || !routines_.OptionListClick) return;
  routines_.OptionListClick(*run_, index, true);
}

void Wizard::txtField_Change(int index) {
  if (run_->state.Busy) return;
  // Fields are validated before the messages are refreshed, so the messages follow the new text.
  if (routines_.ValidateFields) routines_.ValidateFields(*run_);
  if (routines_.ShowWizardMessages) routines_.ShowWizardMessages(*run_);
}

void Wizard::CmdShift_Click(int index) { run_->page.ShiftCopy(index); }

void Wizard::cmdCalToMeasurement_Click() {
  if (services_.CalibrateToMeasurement) services_.CalibrateToMeasurement(run_->page);
}

}  // namespace vyr::modWizShared
