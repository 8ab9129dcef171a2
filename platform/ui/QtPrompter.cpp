#include "platform/ui/QtPrompter.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "platform/ui/Text.h"
#include "platform/ui/TitleWidth.h"

namespace platform::ui {

namespace {

// QMessageBox makes No or Abort the Escape button when there is no Cancel;
// the old Yes/No and Abort/Retry/Ignore boxes could only be left by a button.
class OldMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool escapeAllowed = true;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!escapeAllowed && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!escapeAllowed) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }
};

QMessageBox::StandardButton StandardOf(int reply) {
  switch (reply) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(int style) {
  switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

QtPrompter::QtPrompter(QWidget* owner, std::string defaultTitle)
    : owner_(owner), defaultTitle_(std::move(defaultTitle)) {}

QString QtPrompter::TitleOf(const std::string& title) const {
  return ToQt(title.empty() ? defaultTitle_ : title);
}

int QtPrompter::MsgBox(const std::string& prompt, int style, const std::string& title) {
  OldMessageBox box(owner_.data());
  box.setWindowTitle(TitleOf(title));
  box.setTextFormat(Qt::PlainText);  // a "<" in a message is text, not markup
  box.setText(ToQtLines(prompt));
  // The style makes the box's label clickable, which gives plain text a
  // text document laid out again for every width the box tries; a long
  // message (the memory map's closing list) spent most of its time there.
  // Plain text has no link to click, so the label goes without.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    label->setTextInteractionFlags(Qt::NoTextInteraction);
  box.setIcon(IconOf(style));
  KeepTitleWhole(&box);
  box.setWindowModality(Qt::ApplicationModal);

  std::map<QAbstractButton*, int> replyOf;
  const int defaultReply = DefaultReply(style);
  const int escapeReply = EscapeReply(style);
  for (int reply : BoxButtons(style)) {
    QPushButton* button = box.addButton(StandardOf(reply));
    replyOf[button] = reply;
    if (reply == defaultReply) box.setDefaultButton(button);
    if (reply == escapeReply) box.setEscapeButton(button);
  }
  box.escapeAllowed = escapeReply != 0;
  box.exec();
  const auto found = replyOf.find(box.clickedButton());
  if (found != replyOf.end()) return found->second;
  return escapeReply != 0 ? escapeReply : defaultReply;
}

std::string QtPrompter::InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) {
  QInputDialog dialog(owner_.data());
  dialog.setWindowTitle(TitleOf(title));
  dialog.setLabelText(ToQtLines(prompt));
  dialog.setTextValue(ToQt(defaultText));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return {};
  return FromQt(dialog.textValue());
}

}  // namespace platform::ui
