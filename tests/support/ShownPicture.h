#pragma once
// A window as the screen shows it, for the screenshots: a top-level window
// that a window manager framed is taken from the screen with its frame (the
// title bar and borders the window manager draws); any other window, or one
// on a display without a window manager, as it draws itself.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "tests/support/WindowManager.h"

namespace vyr::test {

inline QPixmap ShownPicture(QWidget* w) {
  const QWindow* handle = w->windowHandle();
  if (!w->isWindow() || handle == nullptr || !handle->isExposed() || w->screen() == nullptr ||
      QGuiApplication::platformName() != QStringLiteral("xcb"))
    return w->grab();
  const std::optional<QMargins> extents = FrameExtents(*w);
  if (!extents || extents->isNull()) return w->grab();
  const QRect frame = w->geometry().marginsAdded(*extents);
  // Drawn now, and on the screen before its pixels are read.
  w->raise();
  w->repaint();
  QApplication::processEvents();
  return w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

}  // namespace vyr::test
