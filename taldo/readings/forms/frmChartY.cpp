#include "taldo/readings/forms/frmChartY.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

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
  // The boxes in order; the first that the scale cannot take ends the writing.
  try {
    auto number = [this](size_t i) {
      // "2,5" would be 25: only what reads whole as a number is one.
      const std::string text = platform::ui::FromQt(txtSetting[i]->text());
      if (!vb::IsTypedNumber(text)) vb::Raise(13);
      return vb::CDbl(vb::Value(text));
    };
    const double major = number(0);
    if (major < 1 || major > 100) vb::Raise(380);
    axis_.major = static_cast<int>(major);
    const double minor = number(1);
    if (minor < 0 || minor > 100) vb::Raise(380);
    axis_.minor = static_cast<int>(minor);
    const double maximum = number(2);
    const double minimum = number(3);
    if (!(maximum > minimum)) vb::Raise(380);
    axis_.maximum = maximum;
    axis_.minimum = minimum;
  } catch (const vb::RuntimeError&) {
  }
  if (apply_) apply_();
  QCoreApplication::processEvents();
  UpdateYAxisSettings();
}

}  // namespace vyr::taldo
