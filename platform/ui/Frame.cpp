#include "platform/ui/Frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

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

QRect ScreenArea(const QWidget* window) {
  const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The frame the window manager says it gave the window (_NET_FRAME_EXTENTS),
// asked afresh while the window is on the screen (once it is withdrawn the
// window manager may say none). Qt reads it once, and when the window
// manager has not set it yet, Qt measures the frame windows instead, which
// half-way through the framing gives no frame or one without its title bar;
// Qt then keeps that until the window is moved.
std::optional<QMargins> ToldFrame(const QWidget* window) {
  const WId id = window->internalWinId();
  const QWindow* handle = window->windowHandle();
  if (id == 0 || handle == nullptr || !window->isVisible() || !handle->isExposed()) return std::nullopt;
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) return std::nullopt;
  static xcb_connection_t* atomOf = nullptr;
  static xcb_atom_t atom = XCB_ATOM_NONE;
  if (atomOf != c) {
    static const char kName[] = "_NET_FRAME_EXTENTS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(kName), kName), nullptr), &free);
    if (!reply) return std::nullopt;
    atom = reply->atom;
    atomOf = c;
  }
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(id), atom, XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &free);
  if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) != 16)
    return std::nullopt;
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // left, right, top, bottom
  const QMargins told(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
  if (told.isNull()) return std::nullopt;
  return told;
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
  if (!window->isWindow()) return {};
  if (const std::optional<QMargins> told = ToldFrame(window)) return *told;
  const QMargins known = KnownMargins(window);
  if (!Decorated(window)) return known;
  if (like == nullptr && window->parentWidget() != nullptr) like = window->parentWidget()->window();
  if (like == window) like = nullptr;
  // Not on the screen (yet, or any more): what the window manager says of
  // the owner's frame is surer than what Qt holds of this one.
  if (like != nullptr)
    if (const std::optional<QMargins> told = ToldFrame(like)) return *told;
  if (!known.isNull() || like == nullptr) return known;
  return KnownMargins(like);
}

QPoint FrameCorner(const QWidget* window) {
  if (!window->isWindow()) return window->pos();
  const QMargins margins = FrameMargins(window);
  return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

void CentreFrameIn(QWidget* window, const QRect& area) {
  const QMargins margins = FrameMargins(window);
  const QSize size = window->geometry().size().grownBy(margins);
  // move() places the frame's corner, framed or not yet (the window
  // manager takes the place asked for a window it has still to frame as
  // its frame's).
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1));
}

void CentreOnScreen(QWidget* window) { CentreFrameIn(window, ScreenArea(window)); }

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
