#pragma once
// The cell editing of a data-bound grid whose number columns take only what
// reads whole as a number and fits the column: "1,000" or "2,5" would be
// stored as 1000 or 25 (or 1 and 2, read as far as they go), and 1e39 is no
// single, so they are refused as a word is, and nothing is written.
#include <QStyledItemDelegate>
#include <functional>
#include <string>

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

class NumberCells : public QStyledItemDelegate {
 public:
  // refused runs for a refused entry; the cell keeps its value.
  NumberCells(QObject* parent, std::function<void()> refused);
  // told gets the refused cell and why it was refused.
  NumberCells(QObject* parent, std::function<void(const QModelIndex&, const std::string& why)> told);

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  std::function<void(const QModelIndex&, const std::string&)> told_;
};

// True when the grid's column is bound to a number field.
bool IsNumberColumn(const platform::ui::RecordsetModel& rows, int column);

// Why an entry typed into the grid's column is refused; empty when the
// column takes it (a column that is no number's takes every text).
std::string NumberEntryRefusal(const platform::ui::RecordsetModel& rows, int column, const std::string& text);

}  // namespace vyr::editors
