#pragma once
// A record window as a child of the main window: its frame in the
// multiple-document area, closed and deleted together, and the window's
// activation and its end as the main window's record menu follows them.
#include <QWidget>
#include <functional>

class QMdiSubWindow;

namespace vyr {
class VyrTerm;
}

namespace vyr::records {

// Shows window in main's area; activate runs when its frame becomes the
// active one (and when its caption changes while it is), deactivate when it
// stops being active.
QMdiSubWindow* ShowRecordSubWindow(VyrTerm& main, QWidget* window, Qt::WindowFlags frameButtons,
                                   std::function<void()> activate, std::function<void()> deactivate);

}  // namespace vyr::records
