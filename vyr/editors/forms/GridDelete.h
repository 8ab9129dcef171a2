#pragma once
// The Delete key on a data grid that allows deleting rows: the current
// row goes from its table. While a cell is edited its editor has the keys.
class QEvent;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

// For an event filter on grid: true when the event was a Delete key press
// (taken, a row deleted where there is one).
bool DeleteKeyOnGrid(QTableView* grid, platform::ui::RecordsetModel* rows, QEvent* event);

}  // namespace vyr::editors
