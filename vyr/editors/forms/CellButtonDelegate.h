#pragma once
// A data-bound grid's cell button: a small "..." button drawn at the right
// of the cells of chosen columns; a click on it reports the cell instead of
// starting an edit.
#include <QStyledItemDelegate>
#include <functional>

namespace vyr::editors {

class CellButtonDelegate : public QStyledItemDelegate {
 public:
  CellButtonDelegate(QObject* parent, std::function<bool(const QModelIndex&)> hasButton,
                     std::function<void(const QModelIndex&)> pressed);

  // Where the button of a cell is drawn.
  static QRect ButtonRect(const QRect& cell);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  std::function<bool(const QModelIndex&)> hasButton_;
  std::function<void(const QModelIndex&)> pressed_;
};

}  // namespace vyr::editors
