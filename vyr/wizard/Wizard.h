#pragma once
// Window: vyr/wizard/forms/VYRwiz.h
// The wizard window's logic: the five entry methods, the automatic start of
// the first activation and the handlers of the window's controls. It runs
// in a WizardHost: the Qt dialog VYRwiz in the programs, a scripted host in
// tests. Nested runs (a Change Range from the range button, an Add in from a
// list's button, the Verify of Close and Finish) are Wizards of their own,
// made by the host, that share only the settings recordset.
//
// Every handler traps its errors: the error's text in a critical box titled
// with the handler ("VyrWiz.cmdBackNext", ...); the window stays usable.
#include <memory>
#include <string>
#include <vector>

#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

class Wizard;

class WizardHost {
 public:
  virtual ~WizardHost() = default;
  // Shows the window modally, owned by the main window, and runs
  // wizard.Form_Activate() once it is shown (a Verify's before it shows,
  // the window then showing only where the Verify stopped); returns when
  // the window is hidden or unloaded.
  virtual void ShowModal(Wizard& wizard) = 0;
  virtual void Hide() = 0;
  virtual void Unload() = 0;
  // Lets pending window events run.
  virtual void Yield() = 0;
  virtual void SetFocusList(int list) = 0;
  virtual bool SelectOption(int& index, const std::vector<std::string>& options, const std::string& caption,
                            const std::string& message) = 0;
  // A new wizard window for a nested run, modal above this one.
  virtual std::unique_ptr<Wizard> NewNested() = 0;
};

class Wizard {
 public:
  Wizard(const WizardServices& services, const PageRoutines& routines, std::unique_ptr<WizardHost> host);
  ~Wizard();
  Wizard(const Wizard&) = delete;
  Wizard& operator=(const Wizard&) = delete;

  // Modify over the Menu2 "Modify" rows; automatic stepping stops at the
  // step of channel startAt. False after a box when the menu cannot be opened.
  bool WizModify(Recordset& results, const std::string& moduleName, const std::string& startAt);
  // Change Range over channel ch's Menu1 rows; mg becomes the range group
  // of the chosen standard's first step. False (quietly) when no standard's
  // steps were opened.
  bool WizChangeRange(Recordset& results, const std::string& moduleName, std::string& mg, const std::string& ch);
  // Verify over the Menu2 "Verify" rows: True when every page passed.
  bool WizVerify(Recordset& results, const std::string& moduleName);
  // New Module over the Menu1 rows of type 0.
  bool WizSelection(Recordset& results, const std::string& moduleName);
  // Add in of the control function addInCode ("ObjHold", ...).
  bool WizAddIn(const std::string& addInCode, Recordset& results, const std::string& moduleName);

  // The window's first activation after an entry method: the automatic start.
  void Form_Activate();

  // The run of the current (or last) entry call.
  WizardRun& Run() { return *run_; }
  WizardHost& Host() { return *host_; }
  // The nested run last made (null before the first).
  Wizard* Nested() { return nested_.get(); }

 private:
  enum class MenuOpen { Snapshot, OpenQuery };
  // Steps 1 to 4 of every entry method; false when the menu did not open
  // (after its box).
  bool Load(WizardType type, Recordset& results, const std::string& moduleName, const std::string& headline);
  void OpenMenuSnapshot(const std::string& sql);
  bool OpenMenuQuery(const std::string& sql);
  void NewRun();
  // The modal show of an entry method, then the headline in the status
  // window where the model has one.
  void ShowModalRun();

  void CmdBackNext_Click(int index);
  void cmdLookUp_Click(int index);
  void ListOpt_Click(int index);
  void txtField_Change(int index);
  void CmdShift_Click(int index);
  void cmdCalToMeasurement_Click();

  void CloseSequence();
  void Finish();
  // The Verify of Close and Finish: True unloads, False shows what to correct.
  void VerifyAndUnload();
  void ShowFailure();
  Wizard& NewNestedWizard();
  // Runs a handler; an error shows its text in a critical box titled title.
  void Guarded(const char* title, const std::function<void()>& body);

  const WizardServices& services_;
  const PageRoutines& routines_;
  std::unique_ptr<WizardHost> host_;
  std::unique_ptr<WizardRun> run_;
  std::unique_ptr<Wizard> nested_;
};

}  // namespace vyr::modWizShared
