#include "platform/ui/Controls.h"

#include <QPlainTextEdit>

#include "platform/ui/Twips.h"

namespace platform::ui {

QPlainTextEdit* NewTextBox(QWidget* parent, const char* name, bool readOnly, double left, double top, double width,
                           double height) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(readOnly);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PlaceTwips(box, left, top, width, height);
  return box;
}

WrappedLine::WrappedLine(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

QSize WrappedLine::sizeHint() const {
  // A wrapping label would ask for a quarter of eighty characters. The
  // narrowest width that keeps the text on its lines, with whatever indent
  // and frame the label adds, by halves from the text's own width.
  const int lines = heightForWidth(QWIDGETSIZE_MAX / 2);
  int wide = fontMetrics().size(0, text()).width() + 1;
  int narrow = wide;
  while (heightForWidth(wide) > lines) wide *= 2;
  while (wide - narrow > 1) {
    const int mid = (narrow + wide) / 2;
    (heightForWidth(mid) > lines ? narrow : wide) = mid;
  }
  return {wide, lines};
}

}  // namespace platform::ui
