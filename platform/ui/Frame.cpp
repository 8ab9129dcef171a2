#include "platform/ui/Frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/Twips.h"

namespace platform::ui {

void SetFixedDialogFrame(QWidget* window, bool closeButton) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeButton) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  window->setWindowFlags(flags);
}

void WithoutMinimiseAndMaximise(QWidget* window) {
  window->setWindowFlags(window->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // The type goes onto the native window, which must exist for it and is
  // not yet mapped: the window manager reads the type when it maps it.
  window->winId();
  window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
}

namespace {

void CentreIn(QWidget* window, const QRect& area) {
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1));
}

QRect ScreenArea(const QWidget* window) {
  const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

void CentreOnScreen(QWidget* window) { CentreIn(window, ScreenArea(window)); }

void CentreOnOwner(QWidget* window) {
  if (window->parentWidget() == nullptr) {
    CentreOnScreen(window);
    return;
  }
  // A dialog not moved by hand is centred on its parent, frame included,
  // when it is shown.
  window->setAttribute(Qt::WA_Moved, false);
}

void MoveOnScreenTwips(QWidget* window, double left, double top) {
  window->move(TwipsToPixelsX(left, window), TwipsToPixelsY(top, window));
}

}  // namespace platform::ui
