#pragma once
// Logic: vyr/debug/ScriptCompare.h
// The Data tool bar's compare mode and correction calculator of a script
// window: the mode's options, the library script picked from the library
// list, the per-row compare of the grid's current row, Run Compare, Copy
// from Libary and the eight calculator boxes.
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/debug/ScriptSteps.h"
#include "vyr/store/ScriptEnv.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vyr::debug {

// What the bar needs of its script window.
class CompareHost {
 public:
  virtual ~CompareHost() = default;
  // The rows of the window's view (null before a record is loaded), and
  // whether its grid shows them.
  virtual platform::db::Recordset* ViewRs() const = 0;
  virtual bool GridShowsRows() const = 0;
  // The grid shows what was written to its rows, and then the cursor's row.
  virtual void SyncGrid() = 0;
  virtual void ShowCursorRow() = 0;
  // Whether a command runs (and may be waiting for the module).
  virtual bool Busy() const = 0;
  // The script picked from the library list: its number, -1 when cancelled.
  virtual int32_t ChooseLibrary() = 0;
  virtual void ShowError(const std::string& text, int style, const std::string& title) = 0;
  virtual platform::db::Database& Db() = 0;
  virtual platform::ui::Prompter& Prompter() = 0;
  virtual ScriptEnv& Script() = 0;
};

// The window's controls that the bar drives.
struct CompareControls {
  QPushButton* runCompare = nullptr;    // DatCmd(2)
  QPushButton* copyFromLibary = nullptr;  // DatCmd(3)
  QRadioButton* standardMode = nullptr;  // OptData(0)
  QRadioButton* compareMode = nullptr;   // OptData(1)
};

class ScriptCompareBar : public QObject {
  Q_OBJECT
 public:
  ScriptCompareBar(CompareHost& host, CompareControls controls);
  ~ScriptCompareBar() override;

  // Puts the compare label under the options in modeColumn and the
  // calculator in row; wires the options.
  void Build(QWidget* bar, QBoxLayout* modeColumn, QBoxLayout* row);

  // The compare of the view's current row (every move of the grid's row).
  void Reposition();
  // Compares every row of the view, telling watch after each; a Stop ends
  // it at the row it stands on.
  RunTally RunCompare(const RunWatch& watch = {});
  void CopyFromLibary();
  bool CompareMode() const;
  // The library rows (null outside compare mode).
  platform::db::Recordset* LibraryRs() const { return libraryRs_.get(); }

  QLabel* LabCompare = nullptr;
  std::array<QLabel*, 10> Label1{};
  std::array<QLineEdit*, 8> Text1{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartCompare();
  void EndCompare();
  void Calculate();
  void WriteResult(int box, const std::string& text);

  CompareHost& host_;
  CompareControls controls_;
  std::unique_ptr<platform::db::Recordset> libraryRs_;
  bool compareBusy_ = false;
};

}  // namespace vyr::debug
