#pragma once
// Logic: taldo/readings/ReadingsLog.h
// The readings log window: one log's live values and record settings, its
// rows in a grid, and a chart of chosen channels over time, on three tabs.
// A child window of the main window, one for each open log; the recorder
// and the chart's choice of rows are the logic's (ReadingsLog), the window
// shows them and runs the record timer.
#include <QWidget>
#include <array>
#include <memory>

#include "platform/ui/RecordsetModel.h"
#include "taldo/readings/ReadingsLog.h"
#include "taldo/readings/forms/frmChartY.h"

class QChart;
class QChartView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;
class QValueAxis;

namespace vyr::taldo {

class Read : public QWidget, public RecordWindow, public ReadingsView {
  Q_OBJECT
 public:
  explicit Read(ReadingsEnv env, QWidget* parent = nullptr);
  ~Read() override;

  // The logic, which is the window's entry in the program's registry.
  ReadingsLog& Log() { return *log_; }

  // RecordWindow (the main window's File and Edit items reach it here).
  bool OpenSaveRec(int32_t& id) override { return log_->OpenSaveRec(id); }
  void Unload() override;
  int32_t GetID() override { return log_->GetID(); }
  std::string RecordTag() const override { return "Read"; }
  std::string RecordCaption() const override { return log_->RecordCaption(); }
  std::string txtDescription() const override { return DescriptionText(); }
  void AddReading(uint8_t address, uint8_t cmd, float reading) override { log_->AddReading(address, cmd, reading); }
  bool IsRecording() override { return log_->IsRecording(); }
  void GetXPrams(bool& selRange, vb::Date& startDate, vb::Date& endDate) override {
    log_->GetXPrams(selRange, startDate, endDate);
  }
  void SetXPrams(bool selRange, vb::Date startDate, vb::Date endDate) override {
    log_->SetXPrams(selRange, startDate, endDate);
  }

  // ReadingsView
  void SetCaption(const std::string& caption) override;
  std::string DescriptionText() const override;
  bool DescriptionChanged() const override { return descriptionChanged_; }
  void SetDescription(const std::string& text) override;
  void ShowRecording(bool recording) override;
  void SetLabSetting(int index, const std::string& text) override;
  std::string DispUnit(int slot) const override;
  void SetDispUnit(int slot, const std::string& text) override;
  void ShowReading(int slot, const std::string& value, const std::string& time) override;
  int CurrentView() const override { return currentView_; }
  void SelectShowCopy() override;
  void ShowOpenedLog() override;
  void RedrawChart() override { UpdateTheGraphV2(); }
  void SetTimerInterval(int32_t ms) override;
  void RowsChanged() override;

  // The main window's activation of this child and its end.
  void Form_Activate() { log_->Form_Activate(); }
  void Form_Deactivate() { log_->Form_Deactivate(); }

  // Where data point k (from 1) of the first series lies in the chart view.
  QPoint ChartPointPosition(int k) const;
  // The values the chart shows, per series.
  std::vector<std::vector<double>> ChartValues() const;
  QString ChartFootnote() const;
  // The value axis' minimum and maximum.
  std::pair<double, double> ValueAxisRange() const;
  QTimer* RecordTimer() const { return Timer1; }

  // The controls, by their names.
  QLineEdit* txtDescriptionBox = nullptr;
  QPushButton* cmdRecord = nullptr;
  QTabBar* TabStrip1 = nullptr;
  std::array<QFrame*, 3> frmView{};
  std::array<QLabel*, 4> labSetting{};
  std::array<QLabel*, kSlots> labCh{}, DispUnitLabel{}, DispValue{}, DispTime{};
  QTableView* grdDataGrid = nullptr;
  std::array<QPushButton*, 2> optGridMode{};
  QChartView* MSChart1 = nullptr;
  QLabel* ChartProgress = nullptr;
  // The chart's footnote, under it.
  QLabel* labFootnote = nullptr;
  QPushButton* cmdX = nullptr;
  QPushButton* cmdY = nullptr;
  std::array<QCheckBox*, kSlots> ChNo{};

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Build();
  void BuildChart(QFrame* frame);
  void TabStrip1_Click();
  void UpdateGridDisplayMode();
  void UpdateTheGraphV2();
  void DrawChart(const ChartDrawing& d);
  void ApplyValueScale();
  // How many value labels the chart's height holds whole, and the labels
  // put on every division or on every k-th so that they fit.
  int ValueLabelsThatFit() const;
  void FitValueLabels();
  void ChartPointClicked(const QPointF& point);
  void cmdX_Click();

  QStackedWidget* views_ = nullptr;
  QTimer* Timer1 = nullptr;
  platform::ui::RecordsetModel* Data1 = nullptr;
  std::unique_ptr<platform::db::Recordset> gridCopy_;
  QChart* chart_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  ValueScale valueScale_;
  std::vector<QLineSeries*> series_;
  Qt::KeyboardModifiers clickModifiers_;
  int currentView_ = 0;
  bool descriptionChanged_ = false;
  bool filling_ = false;
  bool sizedToLog_ = false;
  bool unloaded_ = false;
  // Last: the log leaves the registry before anything else of the window goes.
  std::unique_ptr<ReadingsLog> log_;
};

}  // namespace vyr::taldo
