#include "vyr/editors/forms/GridDelete.h"

#include <QKeyEvent>
#include <QTableView>

#include "platform/ui/RecordsetModel.h"

namespace vyr::editors {

bool DeleteKeyOnGrid(QTableView* grid, platform::ui::RecordsetModel* rows, QEvent* event,
                     const std::function<void(int row)>& remove) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete ||
      !rows->AllowDelete())
    return false;
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid() || current.row() >= rows->RecordCount()) return true;
  if (remove) {
    remove(current.row());
  } else {
    rows->DeleteRow(current.row());
  }
  return true;
}

}  // namespace vyr::editors
