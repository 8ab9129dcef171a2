#include "vyr/equation/forms/HK.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace vyr {

HK::HK(QWidget* owner, const Model& model, platform::db::Database& mainDb)
    : QDialog(owner), model_(model), mainDb_(mainDb) {
  setObjectName(QStringLiteral("HK"));
  setWindowTitle(QStringLiteral("Assign hot keys"));
  platform::ui::SetFixedDialogFrame(this, false);
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  auto* heading = new QLabel(QStringLiteral("ACCESS MODULE"), this);
  heading->setFont(platform::ui::OldFont("Arial", 12, true));
  heading->setAlignment(Qt::AlignCenter);
  top->addWidget(heading);

  auto* keys = new QHBoxLayout;
  for (size_t i = 0; i < chKey.size(); ++i) {
    // A picture button that stays down while its key takes part.
    chKey[i] = new QPushButton(QString::number(i + 1), this);
    chKey[i]->setObjectName(QStringLiteral("chKey(%1)").arg(i));
    chKey[i]->setCheckable(true);
    chKey[i]->setFixedSize(platform::ui::TwipsToPixelsX(600, this), platform::ui::TwipsToPixelsY(600, this));
    keys->addWidget(chKey[i]);
  }
  top->addLayout(keys);

  txtMsg = platform::ui::NewTextBox(this, "txtMsg", true, 0, 0, 3600, 1200);
  top->addWidget(txtMsg);

  auto* buttons = new QHBoxLayout;
  const std::array<const char*, 2> captions{"OK", "Cancel"};
  for (size_t i = 0; i < cmdExit.size(); ++i) {
    cmdExit[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    cmdExit[i]->setObjectName(QStringLiteral("cmdExit(%1)").arg(i));
    cmdExit[i]->setAutoDefault(false);
    buttons->addWidget(cmdExit[i]);
    connect(cmdExit[i], &QPushButton::clicked, this, [this, i] {
      if (i == 0) Accepted = -1;
      done(QDialog::Rejected);  // hides the window, which is kept
    });
  }
  top->addLayout(buttons);
}

bool HK::GetCode(std::string& code) {
  Accepted = 0;
  for (size_t i = 0; i < chKey.size(); ++i) chKey[i]->setChecked(code.size() > i + 1 && code[i + 1] == '1');
  txtMsg->setPlainText(platform::ui::ToQtLines(modVyr::GetMessage(model_, mainDb_, "EquK")));
  exec();
  if (Accepted) {
    std::string keys(1, 'K');
    for (QPushButton* key : chKey) keys += key->isChecked() ? '1' : '0';
    code = std::move(keys);
  }
  return Accepted != 0;
}

void HK::keyPressEvent(QKeyEvent* event) {
  // No control box and no cancel button: Escape does not close it.
  if (event->key() == Qt::Key_Escape) return event->accept();
  QDialog::keyPressEvent(event);
}

}  // namespace vyr
