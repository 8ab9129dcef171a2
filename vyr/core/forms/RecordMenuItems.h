#pragma once
// The main window's items that act on the active record window: File
// Export and Print, Edit Copy and Delete. The record window is the widget of
// the active child window (a RecordWindow); what the records do with it
// (export files, deletion) comes in through operations.
#include <QObject>
#include <functional>
#include <memory>

#include "vyr/core/records/RecordWindow.h"

class QAction;
class QMdiSubWindow;

namespace platform::ui {
class Printer;
}

namespace vyr {

class VyrTerm;

class RecordMenuItems : public QObject {
  Q_OBJECT
 public:
  RecordMenuItems(VyrTerm& main, QAction* exportItem, QAction* printItem, QAction* copyItem, QAction* deleteItem);
  ~RecordMenuItems() override;

  RecordOperations operations;
  // The printer; unset: the program's own (VyrTerm::ThePrinter).
  std::function<platform::ui::Printer&()> printer;
  // The printer File > Print and the other printouts of the program use.
  platform::ui::Printer& CurrentPrinter();

 private:
  // The active child window and its record; error 91 when there is none,
  // 438 when the window is no record window.
  QMdiSubWindow* ActiveWindow() const;
  RecordWindow& Record(QMdiSubWindow* window) const;
  void Export();
  void Print();
  void Copy();
  void Delete();
  // Runs an item; a run-time error shows its description, critical icon.
  void Guarded(const std::function<void()>& body);

  VyrTerm& main_;
};

}  // namespace vyr
