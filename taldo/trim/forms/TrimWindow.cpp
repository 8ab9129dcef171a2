#include "taldo/trim/forms/TrimWindow.h"

#include <QCloseEvent>

#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"

namespace vyr::taldo {

TrimWindow::TrimWindow(QWidget* owner, const char* name, const char* caption)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromLatin1(caption));
  platform::ui::SetTag(this, "TrimMode");
  setAttribute(Qt::WA_DeleteOnClose);
  platform::ui::WithoutMinimiseAndMaximise(this);
}

void TrimWindow::PutCursorIn(QWidget* box) {
  activateWindow();
  box->setFocus();
}

bool TrimWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Activated();
  else if (e->type() == QEvent::WindowDeactivate) Deactivated();
  return QWidget::event(e);
}

void TrimWindow::closeEvent(QCloseEvent* e) {
  // A read or a write waits on the link inside this window's handlers.
  if (Busy()) {
    e->ignore();
    return;
  }
  Deactivated();
  QWidget::closeEvent(e);
}

}  // namespace vyr::taldo
