#include "vyr/editors/forms/GridDelete.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "platform/ui/RecordsetModel.h"

namespace vyr::editors {

void SelectRowsByNumber(QTableView* grid) {
  // A single-selection grid of cells selects no row from its header by
  // itself.
  QObject::connect(grid->verticalHeader(), &QHeaderView::sectionPressed, grid, [grid](int row) {
    const QModelIndex first = grid->model()->index(row, 0);
    if (!first.isValid()) return;
    grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

void BackToTheCell(QTableView* grid) {
  for (QWidget* w = grid->parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    if (sub == nullptr) continue;
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    break;
  }
  // The cell's editor, which had the focus, closes after the box: the
  // window's focus is the grid's before it goes.
  grid->setFocus(Qt::OtherFocusReason);
}

bool DeleteKeyOnGrid(QTableView* grid, platform::ui::RecordsetModel* rows, QEvent* event,
                     const std::function<void(int row)>& remove) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete ||
      !rows->AllowDelete())
    return false;
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid() || current.row() >= rows->RecordCount() ||
      !grid->selectionModel()->isRowSelected(current.row(), {}))
    return true;
  if (remove) {
    remove(current.row());
  } else {
    rows->DeleteRow(current.row());
  }
  return true;
}

}  // namespace vyr::editors
