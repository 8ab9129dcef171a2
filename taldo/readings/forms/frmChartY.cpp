#include "taldo/readings/forms/frmChartY.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/ui/QtPrompter.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"

namespace vyr::taldo {

frmChartY::frmChartY(QWidget* owner, ValueScale& axis, std::function<void()> apply)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), axis_(axis), apply_(std::move(apply)) {
  setObjectName(QStringLiteral("frmChartY"));
  setWindowTitle(QStringLiteral("Y Axis Settings"));
  setModal(true);
  auto* frame = new QGroupBox(QStringLiteral("Y axis"), this);
  auto* form = new QFormLayout(frame);
  OptAutoManual[0] = new QRadioButton(QStringLiteral("Automatic"), frame);
  OptAutoManual[1] = new QRadioButton(QStringLiteral("Manual"), frame);
  form->addRow(OptAutoManual[0]);
  form->addRow(OptAutoManual[1]);
  const char* labels[] = {"Major Division:", "Minor Division:", "Maximum Scale:", "Minimum Scale:"};
  const char* tips[] = {"The number of major divisions over the whole scale",
                        "The number of divisions between each major division.", "Maximum value that can be plotted.",
                        "Minimum value that can be plotted."};
  for (int i = 0; i < 4; ++i) {
    QLineEdit*& box = txtSetting[static_cast<size_t>(i)];
    box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("txtSetting(%1)").arg(i));
    box->setToolTip(QString::fromLatin1(tips[i]));
    form->addRow(QString::fromLatin1(labels[i]), box);
  }
  for (int i = 0; i < 2; ++i) {
    OptAutoManual[static_cast<size_t>(i)]->setObjectName(QStringLiteral("OptAutoManual(%1)").arg(i));
    connect(OptAutoManual[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this] { UpdateYAxisSettings(); });
  }
  cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdApply->setDefault(true);
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdClose);
  auto* all = new QVBoxLayout(this);
  all->addWidget(frame);
  all->addLayout(buttons);
  OptAutoManual[axis_.automatic ? 0 : 1]->setChecked(true);
  UpdateYAxisSettings();
}

void frmChartY::SetChartSettings(QWidget* owner, ValueScale& axis, const std::function<void()>& apply) {
  frmChartY dialog(owner, axis, apply);
  dialog.exec();
}

void frmChartY::UpdateYAxisSettings() {
  const bool manual = OptAutoManual[1]->isChecked();
  const double values[] = {static_cast<double>(axis_.major), static_cast<double>(axis_.minor), axis_.maximum,
                           axis_.minimum};
  for (size_t i = 0; i < 4; ++i) {
    txtSetting[i]->setEnabled(manual);
    txtSetting[i]->setText(platform::ui::ToQt(vb::CStr(vb::Value(values[i]))));
  }
}

void frmChartY::cmdApply_Click() {
  axis_.automatic = OptAutoManual[0]->isChecked();
  // The boxes in order; the first that the scale cannot take ends the
  // writing, is told, and gets the focus back.
  const char* const names[] = {"Major Division", "Minor Division", "Maximum Scale", "Minimum Scale"};
  int refused = -1;
  std::string why;
  auto number = [&](int i, double& value) {
    // "2,5" would be 25: only what reads whole as a number is one.
    const std::string text = platform::ui::FromQt(txtSetting[static_cast<size_t>(i)]->text());
    why = std::string(names[i]) + ": \"" + text + "\" ";
    if (!vb::IsTypedNumber(text)) {
      why += "is not a number.";
      return false;
    }
    value = vb::CDbl(vb::Value(text));
    // The readings are single floats: a scale beyond them draws nothing.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
      why += "lies beyond the range of the readings (about 3.4E+38).";
      return false;
    }
    return true;
  };
  auto division = [&](int i, double lowest, int& into) {
    double value = 0;
    if (!number(i, value)) return false;
    if (value < lowest || value > 100) {
      why += "must lie from " + std::to_string(static_cast<int>(lowest)) + " to 100.";
      return false;
    }
    into = static_cast<int>(value);
    return true;
  };
  double maximum = 0, minimum = 0;
  if (!division(0, 1, axis_.major)) refused = 0;
  else if (!division(1, 0, axis_.minor)) refused = 1;
  else if (!number(2, maximum)) refused = 2;
  else if (!number(3, minimum)) refused = 3;
  else if (!(maximum > minimum)) {
    refused = 2;
    why = "The Maximum Scale must lie above the Minimum Scale.";
  } else {
    axis_.maximum = maximum;
    axis_.minimum = minimum;
  }
  if (apply_) apply_();
  QCoreApplication::processEvents();
  UpdateYAxisSettings();
  if (refused >= 0) {
    platform::ui::QtPrompter(this, "Y Axis Settings").MsgBox(why, platform::ui::vbExclamation, "");
    QLineEdit* box = txtSetting[static_cast<size_t>(refused)];
    if (box->isEnabled()) {
      box->setFocus();
      box->selectAll();
    }
  }
}

}  // namespace vyr::taldo
