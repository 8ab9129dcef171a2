#pragma once
// Logic: vyr/debug/ScriptView.h, vyr/debug/ScriptSteps.h, vyr/debug/ScriptCompare.h, vyr/debug/ScriptRecord.h
// The script window: one memory script (the rows of table Script of one
// number) in four views on a tab strip, a grid over the view's rows, the
// Received view's reads, the Data view's range build and the To Go view's
// download, row by row. A record window of kind "Script".
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/debug/ScriptRecord.h"
#include "vyr/debug/ScriptSteps.h"
#include "vyr/debug/forms/ScriptCompareBar.h"
#include "vyr/debug/forms/ScriptWindowEnv.h"
#include "vyr/core/records/RecordWindows.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
namespace platform::ui {
class RecordsetModel;
}

namespace vyr::debug {

class ScriptGridModel;

class StoreScript : public QWidget, public RecordWindow, private CompareHost {
  Q_OBJECT
 public:
  explicit StoreScript(ScriptWindowEnv env, QWidget* parent = nullptr);
  ~StoreScript() override;

  bool OpenSaveRec(int32_t& id) override;
  void Unload() override;
  int32_t GetID() override;
  std::string RecordTag() const override { return "Script"; }
  std::string RecordCaption() const override;
  std::string txtDescription() const override;
  bool UpdateScriptHeading() override;

  // Create Read's two searches on the memory map and the read rows built.
  void MakeBlockRead();
  // Compare mode: the current row's value replaced by the library's on
  // request; the verdict of two coded values; both decoded by data type.
  void CopyFromLibary();
  std::string CompareBaseOnDT(const std::string& current, const std::string& library, vb::Byte dt);
  bool ConvertDataToSingle(const std::string& current, const std::string& library, vb::Byte dt, vb::Single& a,
                           vb::Single& b);
  // The Data bar's compare mode and correction calculator.
  ScriptCompareBar& Compare() { return *compare_; }

  void Form_Activate();
  void Form_Deactivate();

  QTabBar* TabStrip1 = nullptr;
  std::array<QWidget*, 4> tBar{};
  std::array<QPushButton*, 6> RunCmd{};
  std::array<QPushButton*, 4> GoCmd{};
  std::array<QPushButton*, 5> DatCmd{};
  std::array<QRadioButton*, 2> OptData{};
  std::array<QPushButton*, 3> GenCmd{};
  QLineEdit* txtDescriptionBox = nullptr;
  QTableView* DBGrid1 = nullptr;
  // The run line: the rows a run of the window has done of those it has to
  // do, then how it ended.
  QLabel* labRun = nullptr;

  int CurrentView() const { return currentView_; }
  vb::Integer CurrentAddress() const { return currentAddress_; }
  bool EndPending() const { return range_.Pending(); }
  // Whether a command runs (and may be waiting for the module).
  bool Busy() const override { return depth_ > 0; }
  // The rows of the view (null before a record is loaded).
  platform::db::Recordset* ViewRs() const override { return record_.View(); }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  // The window no narrower than its widest tool bar in the fonts it has,
  // so that no command's caption is cut on any tab.
  void FitToBars();
  void TabClick(int index);
  void ViewChange(int view);
  void SelectTab(int view);
  void Attach();
  void Detach();
  void ShowCursorRow() override;
  void CellChanged();
  void CellEdit();
  void GenClick(int index);
  void DatClick(int index);
  void RunClick(int index);
  void GoClick(int index);
  // A command of the Received or To Go bar: Step, to the end and all of
  // run from index first on, Stop last; own gets the bar's other commands.
  // keptWhilePending stays enabled while a range waits for its end.
  void RowsClick(const RowRun& run, std::span<QPushButton* const> bar, int first, QPushButton* keptWhilePending,
                 int index, const std::function<void(int)>& own);
  // Update To Go and Build Data: the range picked, then built.
  void PickAndBuild(const RangeBuild& build);
  bool AllRows(bool moveFirst);
  // Whether the script holds rows of the kind run sends; if not, says so
  // under title.
  bool HasRowsToSend(const RowRun& run, const std::string& title);
  // The run line and progress of a run named name, also in the status line
  // as it starts and when it is done (a stop or a failure keeps the step's
  // text there).
  void ShowRun(const std::string& name, const RunTally& tally);
  // A build of the image engine as a run named name: its rows told as it
  // goes, its end from its result.
  bool EngineRun(const std::string& name, const std::function<bool()>& build);
  // Runs work inside the frame of a command: busy, a stale Stop cleared
  // (not for a Stop), errors shown, the buttons given back.
  void Frame(bool stop, const std::function<void()>& begin, const std::function<void()>& work,
             const std::function<void()>& end);
  // What the Stop buttons do: the running command ends at its next row.
  void StopRun();
  // CompareHost
  void ShowError(const std::string& text, int style, const std::string& title) override;
  bool GridShowsRows() const override;
  void SyncGrid() override;
  int32_t ChooseLibrary() override;
  platform::db::Database& Db() override;
  platform::ui::Prompter& Prompter() override;
  ScriptEnv& Script() override;

  ScriptWindowEnv env_;
  ScriptRecord record_;
  ScriptGridModel* model_ = nullptr;
  int currentView_ = 0;
  vb::Integer currentAddress_ = -1;
  std::string currentTy_;
  RangePick range_;
  bool headingDirty_ = false;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool positioning_ = false;
  int depth_ = 0;
  // The window was closed while a command ran: the run was stopped and the
  // window closes when the command has given its buttons back.
  bool closeAfterRun_ = false;
  // The command's run has put its line on the status line.
  bool runOnStatus_ = false;
  std::unique_ptr<recordkeeping::RecordWindows::Registration> registration_;
  std::unique_ptr<ScriptCompareBar> compare_;
};

}  // namespace vyr::debug
