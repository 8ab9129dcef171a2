#include "platform/ui/LongTextBox.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/ui/Twips.h"

namespace platform::ui {

LongTextBox::LongTextBox(QWidget* parent, qsizetype limit) : QPlainTextEdit(parent), limit_(limit) {
  // Latin text loses only kerning and ligatures; a long line lays out a
  // quarter sooner. The rest of the font is the window's.
  QFont plain;
  plain.setStyleStrategy(QFont::PreferNoShaping);
  setFont(plain);
  // Typing, undo and redo make a text long a little at a time, or one that
  // was long before.
  connect(this, &QPlainTextEdit::textChanged, this, [this] { FitWrap(document()->characterCount() - 1); });
}

void LongTextBox::FitWrap(qsizetype length) {
  if (length > kWordWrapLength && wordWrapMode() != QTextOption::WrapAnywhere)
    setWordWrapMode(QTextOption::WrapAnywhere);
}

void LongTextBox::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) {
    const QTextCursor at = textCursor();
    const qsizetype held = document()->characterCount() - 1;
    const qsizetype length = held - (at.selectionEnd() - at.selectionStart()) + source->text().size();
    if (length > limit_) {
      emit Refused(length);
      return;
    }
    FitWrap(length);
  }
  QPlainTextEdit::insertFromMimeData(source);
}

LongTextBox* NewLongTextBox(QWidget* parent, const char* name, qsizetype limit, double left, double top,
                            double width, double height) {
  auto* box = new LongTextBox(parent, limit);
  box->setObjectName(QString::fromLatin1(name));
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PlaceTwips(box, left, top, width, height);
  return box;
}

}  // namespace platform::ui
