#include "platform/ui/Reach.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/ui/Frame.h"

namespace platform::ui {

namespace {

// The left (top) edge that keeps a length on [start, start + room), or
// start when it is longer.
int Clamped(int edge, int length, int start, int room) {
  if (length >= room) return start;
  return std::clamp(edge, start, start + room - length);
}

bool IsPlacedWindow(const QWidget* w) {
  switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
      return true;
    default:  // menus, tool tips, combo box lists and the like place themselves
      return false;
  }
}

}  // namespace

QRect PlaceInReach(const QRect& frame, const QRect& area, const QRect& bars, bool sizable) {
  QRect r = frame;
  if (sizable) r.setSize(r.size().boundedTo(area.size()));
  if (!bars.isEmpty() && r.intersects(bars)) {
    QRect below = r;
    below.moveTop(bars.bottom() + 1);
    if (below.bottom() <= area.bottom()) r = below;
  }
  r.moveLeft(Clamped(r.left(), r.width(), area.left(), area.width()));
  r.moveTop(Clamped(r.top(), r.height(), area.top(), area.height()));
  return r;
}

QRect PlaceChildInView(const QRect& frame, const QRect& view) {
  QRect r = frame;
  r.moveLeft(Clamped(r.left(), r.width(), view.left(), view.width()));
  r.moveTop(Clamped(r.top(), r.height(), view.top(), view.height()));
  return r;
}

QSize GrowMainWindow(QWidget* main, const QSize& lacking) {
  const QSize need = lacking.expandedTo({0, 0});
  if (main == nullptr || need.isNull() || main->isMaximized() || main->isFullScreen()) return {0, 0};
  QSize grown = main->size() + need;
  if (const QScreen* screen = main->screen()) {
    const QRect room = screen->availableGeometry();
    const QRect frame = main->frameGeometry();
    const QSize edges = frame.size() - main->size();
    grown = grown.boundedTo(QSize(room.right() + 1 - frame.x(), room.bottom() + 1 - frame.y()) - edges);
  }
  grown = grown.expandedTo(main->size());
  const QSize by = grown - main->size();
  if (!by.isNull()) main->resize(grown);
  return by;
}

WindowReach::WindowReach(QMainWindow& main, QMdiArea* area) : QObject(&main), main_(&main), area_(area) {
  if (area_) {
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  qApp->installEventFilter(this);
}

WindowReach::~WindowReach() { qApp->removeEventFilter(this); }

bool WindowReach::eventFilter(QObject* watched, QEvent* event) {
  // A window placed before the window manager framed it is placed again by
  // its real frame once it is on the screen (framing comes before mapping).
  if (event->type() == QEvent::Expose && !awaitingFrame_.empty()) {
    const auto* shown = qobject_cast<QWindow*>(watched);
    if (shown == nullptr || !shown->isExposed()) return false;
    for (auto it = awaitingFrame_.begin(); it != awaitingFrame_.end();) {
      if (!*it) {
        it = awaitingFrame_.erase(it);
      } else if ((*it)->windowHandle() == shown) {
        QPointer<QWidget> w = *it;
        awaitingFrame_.erase(it);
        if (Framed(w)) Place(w);
        break;
      } else {
        ++it;
      }
    }
    return false;
  }
  if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  const bool child = qobject_cast<QMdiSubWindow*>(w) != nullptr;
  if (!child && !(w->isWindow() && IsPlacedWindow(w))) return false;
  // A dialog or box that nothing placed opens centred over the window that
  // asked (its owner), wherever that stands: placed only by the rule below
  // it would keep the corner it was made at, the screen's.
  QPointer<const QWidget> owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
  const bool centre = !child && owner && owner != w && owner->isVisible() && !w->testAttribute(Qt::WA_Moved);
  if (centre) CentreOver(w, owner);
  Place(w);
  // A window that moves itself as it is shown (a dialog centring itself)
  // is placed again once the show is done; one centred here again by the
  // size it took in its own show (a message box lays itself out there).
  const QSize centredSize = w->size();
  const QPoint centredAt = w->pos();
  QTimer::singleShot(0, w, [=, self = QPointer<WindowReach>(this), shown = QPointer<QWidget>(w)] {
    if (!self || !shown || !shown->isVisible()) return;
    if (centre && owner && shown->pos() == centredAt && shown->size() != centredSize) CentreOver(shown, owner);
    self->Place(shown);
  });
  return false;
}

void WindowReach::CentreOver(QWidget* window, const QWidget* owner) {
  CentreFrameIn(window, owner->geometry().marginsAdded(platform::ui::FrameMargins(owner)));
}

void WindowReach::Place(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
    if (area_ && sub->mdiArea() == area_) PlaceChild(sub);
    return;
  }
  if (window->isWindow()) PlaceTopLevel(window);
}

void WindowReach::PlaceTopLevel(QWidget* window) {
  const QScreen* screen = main_ && main_->screen() ? main_->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect bars;
  if (main_ && window != main_ && main_->isVisible()) {
    if (const QWidget* bar = main_->menuWidget(); bar != nullptr && bar->isVisible()) {
      const QRect menu(bar->mapToGlobal(QPoint(0, 0)), bar->size());
      const QRect mainFrame = main_->geometry().marginsAdded(FrameMargins(main_));
      bars = QRect(mainFrame.topLeft(), QPoint(mainFrame.right(), menu.bottom()));
    }
  }
  const QRect inner = window->geometry();
  const QMargins margins = FrameMargins(window);
  const QRect frame = inner.marginsAdded(margins);
  const bool sizable = window->minimumSize() != window->maximumSize();
  const QRect place = PlaceInReach(frame, screen->availableGeometry(), bars, sizable);
  if (place.size() != frame.size()) window->resize(place.marginsRemoved(margins).size());
  // move() takes the frame's corner by the margins Qt knows, none before
  // the window manager framed the window.
  const QPoint known = inner.topLeft() - window->frameGeometry().topLeft();
  const QPoint client = place.marginsRemoved(margins).topLeft();
  if (client != inner.topLeft()) window->move(client - known);
  // A frameless window is placed again once on the screen too: a window
  // manager slow to map it can put it at its own choice of place first.
  const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
  if ((frameless || !Framed(window)) &&
      std::find(awaitingFrame_.begin(), awaitingFrame_.end(), window) == awaitingFrame_.end())
    awaitingFrame_.push_back(window);
}

bool WindowReach::Framed(const QWidget* window) const {
  return window->windowFlags().testFlag(Qt::FramelessWindowHint) || window->frameGeometry() != window->geometry();
}

QMargins WindowReach::FrameMargins(const QWidget* window) const {
  // Not framed yet: the window manager will give it the main window's
  // frame.
  return platform::ui::FrameMargins(window, main_ && window != main_ ? main_.data() : nullptr);
}

void WindowReach::PlaceChild(QWidget* subWindow) {
  if (subWindow->isMaximized() || subWindow->isMinimized()) return;
  QRect view = area_->viewport()->rect();
  // The area's layout follows the main window's new size later: the view
  // to place in is the one it will have.
  const QSize grownBy = GrowMainWindow(main_, subWindow->size() - view.size());
  view.setSize(view.size() + grownBy);
  const QRect place = PlaceChildInView(subWindow->geometry(), view);
  if (place.topLeft() != subWindow->pos()) subWindow->move(place.topLeft());
}

}  // namespace platform::ui
