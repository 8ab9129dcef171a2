#include "vyr/core/forms/frmMsg.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/Pointer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"

namespace vyr {

using platform::ui::CentreOnScreen;
using platform::ui::OldFont;
using platform::ui::PlaceTwips;

frmMsg::frmMsg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmMsg"));
  setWindowTitle(QStringLiteral("Information"));
  platform::ui::SetFixedDialogFrame(this, true);
  platform::ui::FixSizeTwips(this, 9720, 5655);

  MsgTxt = platform::ui::NewTextBox(this, "MsgTxt", true, 0, 0, 8295, 5655);
  MsgTxt->setFont(OldFont("MS Sans Serif", 9.75));

  Command1 = new QPushButton(QStringLiteral("Ok"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  PlaceTwips(Command1, 8520, 480, 1095, 735);
  Command1->setDefault(true);
  // "Ok" answers Enter (default) and Escape (reject); both close the window.
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
  Command1->setFocus();
}

void ShowMsg(QWidget* owner, const std::string& text) {
  platform::ui::ArrowPointer arrow;
  frmMsg window(owner);
  window.MsgTxt->setPlainText(platform::ui::ToQtLines(text));
  CentreOnScreen(&window);
  window.exec();
}

}  // namespace vyr
