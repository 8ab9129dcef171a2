#include "taldo/trim/forms/TrimMem.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/ui/Text.h"

namespace vyr::taldo {

using platform::ui::FromQt;
using platform::ui::ToQt;

TrimMem::TrimMem(QWidget* owner, TrimModule module)
    : TrimWindow(owner, "TrimMem", TrimMemory::kCaption), module_(std::move(module)), logic_(module_) {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  Frame2 = new QGroupBox(QStringLiteral("Equation Constants"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* grid = new QGridLayout(Frame2);
  for (int i = 0; i < kTrimMemories; ++i) {
    ConName[i] = new QLabel(QString::fromLatin1(TrimMemory::ConName[i]), Frame2);
    ConName[i]->setObjectName(QStringLiteral("ConName(%1)").arg(i));
    ConTxt[i] = new QLineEdit(Frame2);
    ConTxt[i]->setObjectName(QStringLiteral("ConTxt(%1)").arg(i));
    ConTxt[i]->setToolTip(QStringLiteral("Value"));
    ConTxt[i]->setMaxLength(20);
    ConTxt[i]->setMinimumWidth(140);
    grid->addWidget(ConName[i], i, 0);
    grid->addWidget(ConTxt[i], i, 1);
    connect(ConTxt[i], &QLineEdit::textEdited, this, [this, i](const QString& text) { logic_.ConTxt[i] = FromQt(text); });
  }
  top->addWidget(Frame2);
  auto* buttons = new QHBoxLayout;
  const char* captions[] = {"Read", "Write"};
  for (size_t k = 0; k < cmdSend.size(); ++k) {
    cmdSend[k] = new QPushButton(QString::fromLatin1(captions[k]), this);
    cmdSend[k]->setObjectName(QStringLiteral("cmdSend(%1)").arg(k));
    buttons->addWidget(cmdSend[k]);
  }
  connect(cmdSend[0], &QPushButton::clicked, this, [this] {
    logic_.ReadMemorys();
    Redraw();
  });
  connect(cmdSend[1], &QPushButton::clicked, this, [this] {
    logic_.WriteMemorys();
    Redraw();
    if (logic_.stoppedAt >= 0) PutCursorIn(ConTxt[logic_.stoppedAt]);
  });
  top->addLayout(buttons);

  logic_.Form_Load();
  Redraw();
}

void TrimMem::Redraw() {
  for (int i = 0; i < kTrimMemories; ++i) {
    const QString text = ToQt(logic_.ConTxt[i]);
    if (ConTxt[i]->text() == text) continue;
    const QSignalBlocker quiet(ConTxt[i]);
    ConTxt[i]->setText(text);
  }
}

void TrimMem::Activated() {
  logic_.Form_Activate();
  Redraw();
}

}  // namespace vyr::taldo
