#include "vyr/equation/forms/frmPasteEqu.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Frame.h"
#include "platform/ui/ListTabStops.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/PasteCheck.h"

namespace vyr {

namespace {

using platform::ui::FromQt;
using platform::ui::ToQt;

constexpr int16_t kTabChars = 10;
constexpr const char* kCaption = "Build Equation and Check";

}  // namespace

frmPasteEqu::frmPasteEqu(QWidget* owner, const modEquShared::EquEnv& env, QListWidget* editorList)
    : QDialog(owner), env_(env), editorList_(editorList) {
  setObjectName(QStringLiteral("frmPasteEqu"));
  setWindowTitle(QString::fromLatin1(kCaption));
  platform::ui::SetFixedDialogFrame(this, false);
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  cmdsList = new QListWidget(this);
  cmdsList->setObjectName(QStringLiteral("cmdsList"));
  cmdsList->setToolTip(QStringLiteral("Program List"));
  cmdsList->setFont(platform::ui::OldFont("MS Sans Serif", 9.75));
  cmdsList->setFixedSize(platform::ui::TwipsToPixelsX(4200, this), platform::ui::TwipsToPixelsY(4800, this));
  top->addWidget(cmdsList, 0, 0, 2, 1);

  // The white "Procedure" box with the steps.
  auto* procedure = new QWidget(this);
  procedure->setObjectName(QStringLiteral("Procedure"));
  procedure->setAutoFillBackground(true);
  QPalette white = procedure->palette();
  white.setColor(QPalette::Window, Qt::white);
  procedure->setPalette(white);
  auto* inside = new QVBoxLayout(procedure);
  inside->addWidget(new QLabel(QStringLiteral("Procedure"), procedure));
  lblTipText = new QLabel(procedure);
  lblTipText->setObjectName(QStringLiteral("lblTipText"));
  lblTipText->setWordWrap(true);
  lblTipText->setFixedWidth(platform::ui::TwipsToPixelsX(3000, this));
  inside->addWidget(lblTipText);
  top->addWidget(procedure, 0, 1);

  auto* buttons = new QVBoxLayout;
  const std::array<const char*, 4> captions{"&4) Accept New Equation", "&3) Paste from Clipboard", "Cancel",
                                            "&1) Copy from module to Clipboard"};
  for (int i : {3, 1, 0, 2}) {
    auto* b = new QPushButton(QString::fromLatin1(captions[static_cast<size_t>(i)]), this);
    b->setObjectName(QStringLiteral("cmds(%1)").arg(i));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { Clicked(i); });
    buttons->addWidget(b);
    cmds[static_cast<size_t>(i)] = b;
  }
  cmds[0]->setDefault(true);
  top->addLayout(buttons, 1, 1);

  lblTipText->setText(ToQt(modVyr::GetMessage(env_.store.model, env_.store.mainDb, "EquExp5")));
}

void frmPasteEqu::keyPressEvent(QKeyEvent* event) {
  // Accept is the default and the cancel button alike.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    cmds[0]->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmPasteEqu::Confirmed(const char* messageKey) {
  const std::string text = modVyr::GetMessage(env_.store.model, env_.store.mainDb, messageKey);
  return env_.store.prompter.MsgBox(text, platform::ui::vbInformation | platform::ui::vbOKCancel) ==
         platform::ui::vbOK;
}

void frmPasteEqu::Clicked(int index) {
  switch (index) {
    case 3:
      if (Confirmed("EquExp1")) Copy();
      break;
    case 1:
      if (Confirmed("EquExp4")) PasteAndCheck();
      break;
    case 0:
      if (Confirmed("EquExp3")) Accept();
      break;
    default: reject();
  }
}

void frmPasteEqu::Copy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  std::string text;
  for (int i = 0; i < editorList_->count(); ++i) text += FromQt(editorList_->item(i)->text()) + "\r\n";
  clipboard->setText(ToQt(text));
  env_.ShowMsg(modVyr::GetMessage(env_.store.model, env_.store.mainDb, "EquExp2"));
  clipboard->setText(ToQt(text));
}

void frmPasteEqu::PasteAndCheck() {
  const std::string text = FromQt(QGuiApplication::clipboard()->text());
  cmdsList->clear();
  const modEquShared::PastedProgram checked = modEquShared::CheckPastedProgram(env_, text);
  platform::ui::SetListTabStops(cmdsList, kTabChars);
  for (const std::string& line : checked.lines) cmdsList->addItem(ToQt(line));
  if (checked.problems.empty()) return;
  // A long paste of nonsense is summed up after the first findings.
  constexpr size_t kShown = 20;
  std::string message = "The check of the pasted equation found:";
  for (size_t i = 0; i < checked.problems.size() && i < kShown; ++i) message += "\r\n" + checked.problems[i];
  if (checked.problems.size() > kShown)
    message += "\r\n... and " + std::to_string(checked.problems.size() - kShown) + " more.";
  env_.store.prompter.MsgBox(message, platform::ui::vbExclamation, kCaption);
}

void frmPasteEqu::Accept() {
  editorList_->clear();
  for (int i = 0; i < cmdsList->count(); ++i) editorList_->addItem(cmdsList->item(i)->text());
  accept();
}

}  // namespace vyr
