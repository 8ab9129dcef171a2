#pragma once
// The mouse pointer while a dialog is up: the default arrow over whatever
// the program had set (the hourglass of a long operation), and the noted
// pointer back when the dialog is gone.
#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

class ArrowPointer {
 public:
  ArrowPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~ArrowPointer() { QGuiApplication::restoreOverrideCursor(); }
  ArrowPointer(const ArrowPointer&) = delete;
  ArrowPointer& operator=(const ArrowPointer&) = delete;
};

}  // namespace platform::ui
