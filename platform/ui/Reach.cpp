#include "platform/ui/Reach.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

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

QRect PlaceInReach(const QRect& frame, const QRect& area, const QRect& menu, bool sizable) {
  QRect r = frame;
  if (sizable) r.setSize(r.size().boundedTo(area.size()));
  if (!menu.isEmpty() && r.intersects(menu)) {
    QRect below = r;
    below.moveTop(menu.bottom() + 1);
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

WindowReach::WindowReach(QMainWindow& main, QMdiArea* area) : QObject(&main), main_(&main), area_(area) {
  if (area_) {
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  qApp->installEventFilter(this);
}

WindowReach::~WindowReach() { qApp->removeEventFilter(this); }

bool WindowReach::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  const bool child = qobject_cast<QMdiSubWindow*>(w) != nullptr;
  if (!child && !(w->isWindow() && IsPlacedWindow(w))) return false;
  Place(w);
  // A window that moves itself as it is shown (a dialog centring itself)
  // is placed again once the show is done.
  QTimer::singleShot(0, w, [self = QPointer<WindowReach>(this), shown = QPointer<QWidget>(w)] {
    if (self && shown && shown->isVisible()) self->Place(shown);
  });
  return false;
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
  QRect menu;
  if (main_ && window != main_ && main_->isVisible()) {
    if (const QWidget* bar = main_->menuWidget(); bar != nullptr && bar->isVisible())
      menu = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  }
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  const bool sizable = window->minimumSize() != window->maximumSize();
  const QRect place = PlaceInReach(frame, screen->availableGeometry(), menu, sizable);
  if (place.size() != frame.size())
    window->resize(inner.width() - (frame.width() - place.width()), inner.height() - (frame.height() - place.height()));
  if (place.topLeft() != frame.topLeft()) window->move(place.topLeft());
}

void WindowReach::PlaceChild(QWidget* subWindow) {
  if (subWindow->isMaximized() || subWindow->isMinimized()) return;
  const QRect place = PlaceChildInView(subWindow->geometry(), area_->viewport()->rect());
  if (place.topLeft() != subWindow->pos()) subWindow->move(place.topLeft());
}

}  // namespace platform::ui
