#pragma once
// The cell editing of a data-bound grid whose number columns take only what
// reads whole as a number: "1,000" or "2,5" would be stored as 1000 or 25 (or
// 1 and 2, read as far as they go), so they are refused as a word is, and
// nothing is written.
#include <QStyledItemDelegate>
#include <functional>

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

class NumberCells : public QStyledItemDelegate {
 public:
  // refused runs for a refused entry; the cell keeps its value.
  NumberCells(QObject* parent, std::function<void()> refused);

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  std::function<void()> refused_;
};

// True when the grid's column is bound to a number field.
bool IsNumberColumn(const platform::ui::RecordsetModel& rows, int column);

}  // namespace vyr::editors
