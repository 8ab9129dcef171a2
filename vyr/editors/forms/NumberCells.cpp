#include "vyr/editors/forms/NumberCells.h"

#include <QLineEdit>

#include "platform/db/TypedEntry.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"

namespace vyr::editors {

NumberCells::NumberCells(QObject* parent, std::function<void()> refused)
    : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

void NumberCells::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const auto* rows = qobject_cast<const platform::ui::RecordsetModel*>(model);
  const auto* line = qobject_cast<const QLineEdit*>(editor);
  if (rows && line && IsNumberColumn(*rows, index.column())) {
    const std::string text = platform::ui::FromQt(line->text());
    if (!text.empty() && !vb::IsTypedNumber(text)) {
      if (refused_) refused_();
      return;
    }
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool IsNumberColumn(const platform::ui::RecordsetModel& rows, int column) {
  const platform::db::Recordset* rs = rows.Recordset();
  if (!rs || column < 0 || column >= static_cast<int>(rows.Columns().size())) return false;
  return platform::db::IsNumberField(*rs, rows.Columns()[static_cast<size_t>(column)].field);
}

}  // namespace vyr::editors
