#include "vyr/core/forms/FormPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/Twips.h"
#include "vyr/core/Placement.h"

namespace vyr {

namespace {

using platform::ui::PixelsToTwipsX;
using platform::ui::PixelsToTwipsY;
using platform::ui::TwipsToPixelsX;
using platform::ui::TwipsToPixelsY;

TwipsPlace ToTwips(const QRect& r, const QWidget* on) {
  return {static_cast<vb::Single>(PixelsToTwipsX(r.left(), on)), static_cast<vb::Single>(PixelsToTwipsY(r.top(), on)),
          static_cast<vb::Single>(PixelsToTwipsX(r.width(), on)),
          static_cast<vb::Single>(PixelsToTwipsY(r.height(), on))};
}

// Where the window can be seen: the screens for a top-level window (the
// window's own screen first), its parent for a child window. A parent not
// yet shown has no size of its own to hold the window to (the trace opens
// so at start-up); the window is brought into sight when it is shown.
std::vector<TwipsPlace> Areas(const QWidget* window) {
  std::vector<TwipsPlace> areas;
  if (!window->isWindow()) {
    if (const QWidget* parent = window->parentWidget(); parent && parent->isVisible())
      areas.push_back(ToTwips(parent->rect(), window));
    return areas;
  }
  const QScreen* own = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (own != nullptr) areas.push_back(ToTwips(own->availableGeometry(), window));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != own) areas.push_back(ToTwips(screen->availableGeometry(), window));
  }
  return areas;
}

// The whole screen, as the old Screen object measured it.
TwipsPlace ScreenSize(const QWidget* window) {
  const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? ToTwips(screen->geometry(), window) : TwipsPlace{0, 0, 12000, 9000};
}

// A dialog's owner, where it is on the screen: the dialog follows it.
std::optional<QPoint> OwnerCorner(const QWidget* window) {
  if (!window->isWindow() || window->parentWidget() == nullptr) return std::nullopt;
  const QWidget* owner = window->parentWidget()->window();
  if (!owner->isVisible()) return std::nullopt;
  return platform::ui::FrameCorner(owner);
}

// The window's place as its own left, top, width and height (the frame's
// position, the inner size): on the screen for a top-level window, in its
// parent for a child window.
TwipsPlace CurrentPlace(const QWidget* window) {
  return ToTwips(QRect(platform::ui::FrameCorner(window), window->size()), window);
}

}  // namespace

void RestoreFormPosition(QWidget* window, const Model& model, const std::string& section, bool onlyIfSaved) {
  const TwipsPlace screen = ScreenSize(window);
  const TwipsPlace defaults = DefaultPlacement(model.placement, screen.width, screen.height);
  const RestoredPlacement saved = ReadFormPosition(model.programTitle, section, onlyIfSaved, defaults);
  if (saved.keepDesign) return;
  if (saved.maximized) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    return;
  }
  window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  TwipsPlace place = CurrentPlace(window);
  if (saved.width) place.width = *saved.width;
  if (saved.height) place.height = *saved.height;
  // A dialog with nothing saved takes the default size but not the default
  // edges, the screen's corner: it opens centred over its owner when shown.
  if (!saved.saved && window->isWindow() && window->parentWidget() != nullptr) {
    window->resize(TwipsToPixelsX(place.width, window), TwipsToPixelsY(place.height, window));
    return;
  }
  if (saved.left) place.left = *saved.left;
  if (saved.top) place.top = *saved.top;
  // A dialog saved beside its owner follows the owner moved since (the
  // saved edges stay the screen's, as every build wrote them).
  if (const std::optional<QPoint> owner = OwnerCorner(window); owner && saved.ownerLeft && saved.ownerTop) {
    place.left += static_cast<vb::Single>(PixelsToTwipsX(owner->x(), window)) - *saved.ownerLeft;
    place.top += static_cast<vb::Single>(PixelsToTwipsY(owner->y(), window)) - *saved.ownerTop;
  }
  // Mended: a place no screen shows any more (a screen removed, a smaller
  // resolution) would leave the window out of reach.
  place = BringOnScreen(place, Areas(window));
  QPoint corner(TwipsToPixelsX(place.left, window), TwipsToPixelsY(place.top, window));
  // The saved edges are the frame's, but until the window manager framed
  // it Qt holds a window's place by a corner the window placement then
  // reads as the inner one, so a dialog opened off its place by its title
  // bar and border, further at every opening. Made native first, the
  // dialog is moved by its inner corner: its frame's, in by the frame it
  // will have.
  if (window->isWindow() && window->parentWidget() != nullptr && window->frameGeometry() == window->geometry()) {
    const QMargins frame = platform::ui::FrameMargins(window);
    if (!frame.isNull()) {
      (void)window->winId();
      corner += QPoint(frame.left(), frame.top());
    }
  }
  window->move(corner);
  window->resize(TwipsToPixelsX(place.width, window), TwipsToPixelsY(place.height, window));
}

void SaveFormPosition(QWidget* window, const Model& model, const std::string& section) {
  const Qt::WindowStates states = window->windowState();
  WindowState state = WindowState::Normal;
  if (states & Qt::WindowMinimized) {
    state = WindowState::Minimized;
  } else if (states & Qt::WindowMaximized) {
    state = WindowState::Maximized;
  }
  std::optional<TwipsCorner> owner;
  if (const std::optional<QPoint> corner = OwnerCorner(window))
    owner = TwipsCorner{static_cast<vb::Single>(PixelsToTwipsX(corner->x(), window)),
                        static_cast<vb::Single>(PixelsToTwipsY(corner->y(), window))};
  WriteFormPosition(model.programTitle, section, state, CurrentPlace(window), owner);
}

}  // namespace vyr
