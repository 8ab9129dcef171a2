#pragma once
// Logic: taldo/readings/ChartRange.h
// "X Axis Settings": the chart's time range, all records or a range from a
// date and time to another, applied to the readings window that opened it.
#include <QDialog>
#include <array>

#include "vyr/core/records/RecordWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyr::taldo {

class frmChartX : public QDialog {
  Q_OBJECT
 public:
  // Loads the range of window (GetXPrams).
  frmChartX(QWidget* owner, RecordWindow& window);

  // Checks the boxes, shows what is wrong, enables OK and Apply when valid.
  bool TestTheData();

  std::array<QRadioButton*, 2> OptAllRecords{};
  std::array<QLineEdit*, 4> txtSetting{};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdApply = nullptr;
  QPushButton* cmdClose = nullptr;
  QLabel* labMsg = nullptr;

 private:
  void cmdApply_Click();
  RecordWindow& window_;
};

}  // namespace vyr::taldo
