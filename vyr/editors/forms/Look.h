#pragma once
// Logic: vyr/editors/LookupEditing.h
// The lookup-table editor "Look Up Table": a navigator over the tables, the
// bound header fields, the points grid (only Out takes typing; the Mark
// column's button marks a point) and the chart of the points, kept in step
// with the grid both ways. Commands create a table from entered points, go
// to another, copy, delete, export, recompute the inputs and join marks; the
// "Sys" box locks a table behind the lock code.
//
// Opened modally by ViewAll (every table), ViewUser (user tables; returns
// the chosen code) and ViewSystem (system tables).
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/FileDialogs.h"
#include "vyr/core/Model.h"
#include "vyr/editors/LookupEditing.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QScatterSeries;
class QTableView;
class QValueAxis;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

// What the editor needs of the program.
struct LookServices {
  const Model& model;
  platform::db::Database& db;
  platform::ui::Prompter& prompter;
  std::function<void(const std::string&)> showStatus{};
  modOpenSaveMin::FileDialogUi* fileDialogs = nullptr;
  // Writes the table file of a code to a path (the exchange files' export).
  std::function<void(const std::string& code, const std::string& path)> exportTable{};
};

// The table navigator: first, previous, next and last, and the caption.
class LookNavigator;

class Look : public QDialog {
  Q_OBJECT
 public:
  Look(QWidget* owner, LookServices services);
  ~Look() override;

  QCheckBox* chkSystem = nullptr;
  std::array<QLineEdit*, 6> txtFields{};  // 0 Cde, 1 Description, 4 InMin, 5 InMax
  std::array<QLabel*, 5> lblLabels{};
  std::array<QGroupBox*, 1> Frame1{};
  std::array<QGroupBox*, 2> Frame2{};
  std::array<QPushButton*, 3> cmdLin{};     // Clear all Marks, Join Marks, Update
  std::array<QPushButton*, 4> cmdDelGoto{};  // Delete, Go to / Add, Copy to New, Export
  std::array<QPushButton*, 2> cmdClose{};    // Ok, Cancel
  QGroupBox* frmFilter = nullptr;
  std::array<QRadioButton*, 3> optTableType{};
  LookNavigator* datPrimaryRS = nullptr;
  platform::ui::RecordsetModel* datSecondaryRS = nullptr;
  QTableView* grdDataGrid = nullptr;
  QChartView* MSChart1 = nullptr;

  std::string RequestedCde;
  bool Locked = false;
  bool Positioning = true;
  bool InSysClick = false;
  bool BuildingPoints = false;
  bool ChartBusy = false;
  bool Initialising = true;
  std::unique_ptr<platform::db::Recordset> PointsRs;

  void SelectPrimaryRecords();
  TableFilter Filter() const;
  // The Out the grid's row holds (0 without one).
  double StoredOut(int row) const;
  void FillTheChart();
  // Input labels flat where each fits its share of the axis, else upright.
  void FitAxisLabels();
  void JoinTheMarks();

  // The chart as drawn: its row labels and values, and the data point
  // selected (1-based; 0 for none).
  const std::vector<std::string>& ChartRowLabels() const { return chartLabels_; }
  std::vector<double> ChartValues() const;
  int ChartSelectedPoint() const { return selectedPoint_; }
  // Where data point p (1-based) is drawn, in the chart view's viewport.
  QPoint ChartPointPosition(int p) const;
  // Closed by "&Ok" or "&Cancel" rather than the close box.
  bool ClosedByButton() const { return closedByButton_; }
  platform::db::Recordset* Primary() const { return primary_.get(); }

  // The navigator's moves: the bound fields are written, then the table
  // change runs.
  void Navigate(int move);  // 0 first, 1 previous, 2 next, 3 last

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  friend class LookNavigator;
  void BuildControls();
  void TableChange();
  void LeaveRow();
  void WriteBoundFields();
  void FillBoundFields();
  // Finds a table in the list and shows it; leaveRow writes the current
  // table's bound fields first (not after a requery, whose current row is
  // another table).
  bool FindTable(const std::string& criterion, bool leaveRow = true);
  void RangeEdited();
  void UpdateClicked();
  void SysClicked();
  void GotoAdd();
  void CopyToNewClicked();
  void DeleteClicked();
  void ExportClicked();
  void ClearMarksClicked();
  void JoinClicked();
  void MarkButton(int row);
  void GridRowChanged(int row);
  void ChartPointClicked(int p);
  void LiveEdit(int row, const QString& text);
  void SelectChartPoint(int p);
  // Runs a table command under the hourglass, its run-time error in a box.
  void TableCommand(const std::function<void()>& body);
  void Redraw();
  LookEnv Env() const { return {services_.model, services_.db, services_.prompter}; }
  void Status(const std::string& text) const;

  LookServices services_;
  std::unique_ptr<platform::db::Recordset> primary_;
  bool pointsShown_ = false;
  bool closedByButton_ = false;
  std::vector<std::string> chartLabels_;
  int selectedPoint_ = 0;
  QChart* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QScatterSeries* selected_ = nullptr;
  QCategoryAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
};

// Every table, with the "Show" filter and the lock.
void ViewAll(QWidget* owner, LookServices services);
// User tables positioned on code ("Add Table": create one at once); the
// chosen table's code after "&Ok", the given code after "&Cancel" or the
// close box.
std::string ViewUser(QWidget* owner, LookServices services, const std::string& code, const std::string& text);
// System tables positioned on code.
void ViewSystem(QWidget* owner, LookServices services, const std::string& code, const std::string& text);

}  // namespace vyr::editors
