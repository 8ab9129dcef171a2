#include "taldo/trim/forms/TrimMde.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/ui/Text.h"
#include "taldo/trim/forms/TrimStyle.h"

namespace vyr::taldo {

using platform::ui::FromQt;
using platform::ui::ToQt;

TrimMde::TrimMde(QWidget* owner, TrimModule module)
    : TrimWindow(owner, "TrimMde", TrimConstants::kCaption), module_(std::move(module)), logic_(module_) {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  labSerialNo = new QLabel(this);
  labSerialNo->setObjectName(QStringLiteral("labSerialNo"));
  top->addWidget(labSerialNo);

  Frame2 = new QGroupBox(QStringLiteral("Equation Constants"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* grid = new QGridLayout(Frame2);
  for (int i = 0; i < kTrimConstants; ++i) {
    ConName[i] = new QLabel(ToQt(logic_.con[i].name), Frame2);
    ConName[i]->setObjectName(QStringLiteral("ConName(%1)").arg(i));
    ConLab[i] = new QLabel(Frame2);
    ConLab[i]->setObjectName(QStringLiteral("ConLab(%1)").arg(i));
    ConLab[i]->setToolTip(QStringLiteral("Label"));
    ConLab[i]->setMinimumWidth(90);
    ConTxt[i] = new QLineEdit(Frame2);
    ConTxt[i]->setObjectName(QStringLiteral("ConTxt(%1)").arg(i));
    ConTxt[i]->setToolTip(QStringLiteral("Value"));
    ConTxt[i]->setMaxLength(20);
    for (QLabel* caption : {ConName[i], ConLab[i]}) {
      caption->setAutoFillBackground(true);
      caption->setMargin(2);
    }
    grid->addWidget(ConName[i], i, 0);
    grid->addWidget(ConLab[i], i, 1);
    grid->addWidget(ConTxt[i], i, 2);
    connect(ConTxt[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      logic_.ConTxt_Change(i, FromQt(text));
      Redraw();
    });
  }
  top->addWidget(Frame2);

  auto* bottom = new QHBoxLayout;
  auto* guide = new QGroupBox(QStringLiteral("Guide"), this);
  guide->setObjectName(QStringLiteral("Frame1(2)"));
  auto* legend = new QHBoxLayout(guide);
  const char* captions[] = {"Disabled", "Enabled", "Error"};
  const char* tips[] = {"Boxes these colours are in use.", "Boxes these colours are enabled for user input.",
                        "Boxes these colours have incorrect values entered by user."};
  for (size_t k = 0; k < InstLab.size(); ++k) {
    InstLab[k] = new QLabel(QString::fromLatin1(captions[k]), guide);
    InstLab[k]->setObjectName(QStringLiteral("InstLab(%1)").arg(k));
    InstLab[k]->setToolTip(QString::fromLatin1(tips[k]));
    InstLab[k]->setAutoFillBackground(true);
    InstLab[k]->setMargin(2);
    legend->addWidget(InstLab[k]);
  }
  SetToInUseCaption(InstLab[0]);
  SetToEnabledForEditCaption(InstLab[1]);
  SetToEnabledForEditError(InstLab[2]);
  bottom->addWidget(guide);
  cmdSend = new QPushButton(QStringLiteral("Send"), this);
  cmdSend->setObjectName(QStringLiteral("cmdSend"));
  cmdSend->setEnabled(false);
  connect(cmdSend, &QPushButton::clicked, this, [this] {
    logic_.WriteConstants();
    Redraw();
    if (logic_.stoppedAt >= 0) PutCursorIn(ConTxt[logic_.stoppedAt]);
  });
  bottom->addWidget(cmdSend);
  top->addLayout(bottom);

  logic_.Form_Load();
  Redraw();
}

void TrimMde::SetToInUseCaption(QWidget* ctrl) { ApplyTrimStyle(ctrl, TrimStyle::InUseCaption); }
void TrimMde::SetToEnabledForEditData(QWidget* ctrl) { ApplyTrimStyle(ctrl, TrimStyle::EnabledForEditData); }
void TrimMde::SetToEnabledForEditCaption(QWidget* ctrl) { ApplyTrimStyle(ctrl, TrimStyle::EnabledForEditCaption); }
void TrimMde::SetToEnabledForEditError(QWidget* ctrl) { ApplyTrimStyle(ctrl, TrimStyle::EnabledForEditError); }
void TrimMde::SetToInUseData(QWidget* ctrl) { ApplyTrimStyle(ctrl, TrimStyle::InUseData); }

void TrimMde::Redraw() {
  Frame2->setTitle(ToQt(logic_.frameCaption));
  labSerialNo->setText(ToQt(logic_.serialText));
  for (int i = 0; i < kTrimConstants; ++i) {
    const TrimConstant& c = logic_.con[i];
    ConLab[i]->setText(ToQt(c.label));
    if (ConTxt[i]->text() != ToQt(c.value)) {
      const QSignalBlocker quiet(ConTxt[i]);
      ConTxt[i]->setText(ToQt(c.value));
    }
    ApplyTrimStyle(ConName[i], c.nameStyle);
    ApplyTrimStyle(ConLab[i], c.labStyle);
    ApplyTrimStyle(ConTxt[i], c.txtStyle);
  }
  cmdSend->setEnabled(logic_.sendEnabled);
}

void TrimMde::Activated() {
  logic_.Form_Activate();
  Redraw();
}

}  // namespace vyr::taldo
