#pragma once
// "Y Axis Settings": the chart's value scale, automatic or set by hand
// (major and minor divisions, maximum and minimum).
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyr::taldo {

// A chart's value scale as the dialog sets it; the chart applies it at
// every draw (an automatic scale follows the data).
struct ValueScale {
  bool automatic = true;
  int major = 5;
  int minor = 0;
  double maximum = 10;
  double minimum = 0;
};

class frmChartY : public QDialog {
  Q_OBJECT
 public:
  // Shows the dialog modally on the scale; apply draws it on the chart.
  static void SetChartSettings(QWidget* owner, ValueScale& axis, const std::function<void()>& apply);

  std::array<QRadioButton*, 2> OptAutoManual{};
  std::array<QLineEdit*, 4> txtSetting{};
  QPushButton* cmdApply = nullptr;
  QPushButton* cmdClose = nullptr;

 private:
  frmChartY(QWidget* owner, ValueScale& axis, std::function<void()> apply);
  void UpdateYAxisSettings();
  void cmdApply_Click();

  ValueScale& axis_;
  std::function<void()> apply_;
};

}  // namespace vyr::taldo
