#include "taldo/readings/forms/frmChartX.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Text.h"
#include "taldo/readings/ChartRange.h"

namespace vyr::taldo {

using platform::ui::FromQt;
using platform::ui::ToQt;

frmChartX::frmChartX(QWidget* owner, RecordWindow& window)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), window_(window) {
  setObjectName(QStringLiteral("frmChartX"));
  setWindowTitle(QStringLiteral("X Axis Settings"));
  setModal(true);
  auto* frame = new QGroupBox(QStringLiteral("X Axis"), this);
  OptAllRecords[0] = new QRadioButton(QStringLiteral("All Records"), frame);
  OptAllRecords[1] = new QRadioButton(QStringLiteral("Selected Range"), frame);
  OptAllRecords[0]->setChecked(true);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(OptAllRecords[0], 0, 0, 1, 3);
  grid->addWidget(OptAllRecords[1], 1, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Date"), frame), 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Time"), frame), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("From:"), frame), 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("To:"), frame), 4, 0);
  const char* tags[] = {"From Date", "From Time", "To Date", "To Time"};
  for (int i = 0; i < 4; ++i) {
    QLineEdit*& box = txtSetting[static_cast<size_t>(i)];
    box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("txtSetting(%1)").arg(i));
    box->setProperty("Tag", QString::fromLatin1(tags[i]));
    box->setAlignment(Qt::AlignCenter);
    grid->addWidget(box, 3 + i / 2, 1 + i % 2);
  }
  for (int i = 0; i < 2; ++i) {
    OptAllRecords[static_cast<size_t>(i)]->setObjectName(QStringLiteral("OptAllRecords(%1)").arg(i));
    connect(OptAllRecords[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this] { TestTheData(); });
  }
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
  cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdOK->setDefault(true);
  labMsg = new QLabel(this);
  labMsg->setObjectName(QStringLiteral("labMsg"));
  labMsg->setFrameShape(QFrame::Box);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdClose);
  auto* all = new QVBoxLayout(this);
  all->addWidget(frame);
  all->addLayout(buttons);
  all->addWidget(labMsg);

  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    if (!TestTheData()) return;
    cmdApply_Click();
    accept();
  });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

  bool selRange = false;
  vb::Date from{}, to{};
  window_.GetXPrams(selRange, from, to);
  OptAllRecords[selRange ? 1 : 0]->setChecked(true);
  const std::array<std::string, 4> texts = ChartRangeTexts(from, to);
  for (size_t i = 0; i < 4; ++i) txtSetting[i]->setText(ToQt(texts[i]));
  for (QLineEdit* box : txtSetting) connect(box, &QLineEdit::textChanged, this, [this] { TestTheData(); });
  TestTheData();
}

bool frmChartX::TestTheData() {
  std::array<std::string, 4> boxes;
  for (size_t i = 0; i < 4; ++i) boxes[i] = FromQt(txtSetting[i]->text());
  const ChartRangeCheck check = vyr::taldo::TestTheData(boxes);
  labMsg->setText(ToQt(check.labMsg));
  cmdOK->setEnabled(check.valid);
  cmdApply->setEnabled(check.valid);
  return check.valid;
}

void frmChartX::cmdApply_Click() {
  if (OptAllRecords[0]->isChecked()) {
    window_.SetXPrams(false, {}, {});
    return;
  }
  std::array<std::string, 4> boxes;
  for (size_t i = 0; i < 4; ++i) boxes[i] = FromQt(txtSetting[i]->text());
  const ChartRangeCheck check = vyr::taldo::TestTheData(boxes);
  if (check.valid) window_.SetXPrams(true, check.from, check.to);
}

}  // namespace vyr::taldo
