#pragma once
// Rows of a data grid picked by their number and deleted by the Delete key.
// A click on a row's number selects that row; Delete removes the selected
// row only, so a cell that is merely current (the first after a load) is
// never deleted without a pick. While a cell is edited its editor has the
// keys.
#include <functional>

class QEvent;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

// Makes a click on a row's number (the grid's row header) select the row
// and make it current.
void SelectRowsByNumber(QTableView* grid);

// After a box told why a cell's entry was refused: the grid's child window
// is the active one again and the grid has the focus on that cell, where
// the next keys go (a window manager would give it to another child).
void BackToTheCell(QTableView* grid);

// For an event filter on grid: true when the event was a Delete key press
// (taken, the selected row deleted where there is one). Rows of a join
// name the table their row goes from: remove deletes the grid's row
// (0-based) there.
bool DeleteKeyOnGrid(QTableView* grid, platform::ui::RecordsetModel* rows, QEvent* event,
                     const std::function<void(int row)>& remove = {});

}  // namespace vyr::editors
