#pragma once
// The Delete key on a data grid that allows deleting rows: the current
// row goes from its table. While a cell is edited its editor has the keys.
#include <functional>

class QEvent;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

// For an event filter on grid: true when the event was a Delete key press
// (taken, a row deleted where there is one). Rows of a join name the table
// their row goes from: remove deletes the grid's row (0-based) there.
bool DeleteKeyOnGrid(QTableView* grid, platform::ui::RecordsetModel* rows, QEvent* event,
                     const std::function<void(int row)>& remove = {});

}  // namespace vyr::editors
