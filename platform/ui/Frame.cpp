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

QMargins KnownMargins(const QWidget* window) {
  if (!window->isWindow()) return {};
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Whether a window manager puts a frame around the window.
bool Decorated(const QWidget* window) {
  if (!window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint) ||
      window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
    return false;
  switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

}  // namespace

QMargins FrameMargins(const QWidget* window, const QWidget* like) {
  const QMargins known = KnownMargins(window);
  if (!known.isNull() || !Decorated(window)) return known;
  if (like == nullptr && window->parentWidget() != nullptr) like = window->parentWidget()->window();
  if (like == nullptr || like == window) return known;
  return KnownMargins(like);
}

QPoint FrameCorner(const QWidget* window) {
  if (!window->isWindow()) return window->pos();
  const QMargins margins = FrameMargins(window);
  return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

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
