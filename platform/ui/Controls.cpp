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

}  // namespace platform::ui
