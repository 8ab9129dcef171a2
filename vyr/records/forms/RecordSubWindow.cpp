#include "vyr/records/forms/RecordSubWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "vyr/core/forms/VyrTerm.h"

namespace vyr::records {

QMdiSubWindow* ShowRecordSubWindow(VyrTerm& main, QWidget* window, Qt::WindowFlags frameButtons,
                                   std::function<void()> activate, std::function<void()> deactivate) {
  QMdiSubWindow* sub = main.Mdi()->addSubWindow(
      window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | frameButtons);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  QMdiArea* area = main.Mdi();
  QObject::connect(area, &QMdiArea::subWindowActivated, window, [activate, sub](QMdiSubWindow* now) {
    if (now == sub) activate();
  });
  QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                   [deactivate](Qt::WindowStates before, Qt::WindowStates now) {
                     if (before.testFlag(Qt::WindowActive) && !now.testFlag(Qt::WindowActive)) deactivate();
                   });
  // The record's caption comes with its load: the menu items follow it.
  QObject::connect(window, &QWidget::windowTitleChanged, window, [area, activate, sub] {
    if (area->activeSubWindow() == sub) activate();
  });
  sub->show();
  return sub;
}

}  // namespace vyr::records
