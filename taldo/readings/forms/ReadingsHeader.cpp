#include "taldo/readings/forms/ReadingsHeader.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/readings/ReadingsHeaderRules.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace vyr::taldo {

using platform::ui::FromQt;
using platform::ui::ToQt;

ReadingsHeader::ReadingsHeader(QWidget* owner, platform::ui::Prompter& prompter)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), prompter_(prompter) {
  setObjectName(QStringLiteral("ReadingsHeader"));
  setWindowTitle(QStringLiteral("Store Readings"));
  setModal(true);
  for (size_t i = 0; i < LabHelp.size(); ++i) {
    LabHelp[i] = new QLabel(this);
    LabHelp[i]->setObjectName(QStringLiteral("LabHelp(%1)").arg(i));
    LabHelp[i]->setWordWrap(true);
  }
  LabHelp[1]->setText(QStringLiteral("Max No Records:"));
  LabHelp[1]->setWordWrap(false);
  LabHelp[4]->setText(QStringLiteral("Record every:"));
  LabHelp[4]->setWordWrap(false);

  frmControls[0] = new QGroupBox(QStringLiteral("Name of Recording Session"), this);
  frmControls[2] = new QGroupBox(QStringLiteral("Recording Options"), this);
  frmControls[0]->setObjectName(QStringLiteral("frmControls(0)"));
  frmControls[2]->setObjectName(QStringLiteral("frmControls(2)"));
  Description = new QLineEdit(frmControls[0]);
  Description->setObjectName(QStringLiteral("Description"));
  Description->setMaxLength(50);
  auto* name = new QVBoxLayout(frmControls[0]);
  name->addWidget(Description);
  name->addWidget(LabHelp[0]);

  txtContFunct = new QLineEdit(frmControls[2]);
  txtContFunct->setObjectName(QStringLiteral("txtContFunct"));
  txtContFunct->setMaxLength(5);
  Combo1 = new QComboBox(frmControls[2]);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(false);
  Option1[0] = new QRadioButton(QStringLiteral("Continious Loop"), frmControls[2]);
  Option1[1] = new QRadioButton(QStringLiteral("Stop on maximum no of records "), frmControls[2]);
  Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
  Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
  Option1[0]->setChecked(true);
  auto* options = new QGridLayout(frmControls[2]);
  options->addWidget(LabHelp[1], 0, 0);
  options->addWidget(txtContFunct, 0, 1);
  options->addWidget(LabHelp[4], 1, 0);
  options->addWidget(Combo1, 1, 1);
  options->addWidget(Option1[0], 2, 0, 1, 2);
  options->addWidget(Option1[1], 3, 0, 1, 2);
  options->addWidget(LabHelp[2], 4, 0, 1, 2);

  const char* captions[] = {"Record Replace", "Open", "Cancel"};
  auto* buttons = new QHBoxLayout;
  const QFont font = platform::ui::OldFont("Arial", 9.75);
  for (int i = 0; i < 3; ++i) {
    cmdButtton[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
    QPushButton* b = cmdButtton[static_cast<size_t>(i)];
    b->setObjectName(QStringLiteral("cmdButtton(%1)").arg(i));
    b->setFont(font);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, i] { cmdButtton_Click(i); });
  }
  cmdButtton[1]->setDefault(true);

  auto* all = new QVBoxLayout(this);
  all->addWidget(LabHelp[3]);
  all->addWidget(frmControls[0]);
  all->addWidget(frmControls[2]);
  all->addLayout(buttons);
  setFixedWidth(420);
}

void ReadingsHeader::cmdButtton_Click(int index) {
  if (index == 2) {
    reject();
    return;
  }
  if (!TestResult()) return;
  ChosenButton = index;
  accept();
}

bool ReadingsHeader::TestResult() {
  const HeaderCheck check = vyr::taldo::TestResult(FromQt(txtContFunct->text()), FromQt(Description->text()));
  if (check.ok) return true;
  prompter_.MsgBox(check.message, platform::ui::vbCritical);
  (check.focus == HeaderCheck::Field::Max ? txtContFunct : Description)->setFocus();
  return false;
}

bool ReadingsHeader::Edit(QWidget* owner, const Model& model, platform::db::Database& db,
                          platform::ui::Prompter& prompter, platform::db::Recordset& header, bool& readOnly) {
  ReadingsHeader dialog(owner, prompter);
  bool result = false;
  try {
    dialog.LabHelp[3]->setText(ToQt(modVyr::GetMessage(model, db, "StoreRead3")));
    dialog.LabHelp[0]->setText(ToQt(modVyr::GetMessage(model, db, "StoreRead0")));
    dialog.LabHelp[2]->setText(ToQt(modVyr::GetMessage(model, db, "StoreRead2")));
    HeaderFields fields = ReadHeaderFields(header);
    dialog.txtContFunct->setText(ToQt(fields.maxText));
    dialog.Description->setText(ToQt(fields.description));
    dialog.Option1[fields.autoStop ? 1 : 0]->setChecked(true);
    for (const std::string& text : RecordIntervalTexts()) dialog.Combo1->addItem(ToQt(text));
    dialog.Combo1->setCurrentIndex(fields.intervalIndex);
    // Cancel and Escape both reject.
    dialog.Cancelled = dialog.exec() != QDialog::Accepted;
    if (owner) owner->activateWindow();
    if (!dialog.Cancelled) {
      readOnly = dialog.ChosenButton == 1;
      fields.maxText = FromQt(dialog.txtContFunct->text());
      fields.autoStop = dialog.Option1[1]->isChecked();
      fields.intervalIndex = dialog.Combo1->currentIndex();
      fields.description = FromQt(dialog.Description->text());
      WriteHeaderFields(header, readOnly, vyr::taldo::TestResult(fields.maxText, fields.description), fields);
      result = true;
    }
  } catch (...) {
    prompter.MsgBox(vb::CurrentError().Description(), platform::ui::vbCritical);
    result = false;
  }
  return result;
}

}  // namespace vyr::taldo
