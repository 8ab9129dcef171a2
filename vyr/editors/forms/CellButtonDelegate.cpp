/*
 * Draws the cell as usual, lays a button over its right end where the hasButton callback agrees,
 * and turns a mouse release inside that area into a call of the pressed callback. Painting and
 * clicking share ButtonRect, so what is seen and what reacts stay the same. Both callbacks must be
 * set.
 */
#include "vyr/editors/forms/CellButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vyr::editors {

CellButtonDelegate::CellButtonDelegate(QObject* parent, std::function<bool(const QModelIndex&)> hasButton,
                                       std::function<void(const QModelIndex&)> pressed)
    : QStyledItemDelegate(parent), hasButton_(std::move(hasButton)), pressed_(std::move(pressed)) {}

QRect CellButtonDelegate::ButtonRect(const QRect& cell) {
  const int w = std::min(cell.height(), cell.width());
  // QRect::right() is the last pixel inside, hence the + 1: a cell at 0, 100 wide and 20 high,
  // gets a button from 80 to 99.
  return {cell.right() - w + 1, cell.top(), w, cell.height()};
}

void CellButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  if (!hasButton_(index)) return;
  QStyleOptionButton b;
  b.rect = ButtonRect(option.rect);
  b.text = QStringLiteral("...");
  b.state = QStyle::State_Enabled | QStyle::State_Raised;
  QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
}

bool CellButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  // The press goes on to the view, which makes the cell current first.
  if (event->type() == QEvent::MouseButtonRelease && hasButton_(index)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (ButtonRect(option.rect).contains(mouse->position().toPoint())) {
      pressed_(index);
      // True marks the release as handled, so the base class doesn't see it.
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace vyr::editors
