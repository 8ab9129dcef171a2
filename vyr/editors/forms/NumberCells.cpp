/*
 * Checks a typed entry at the moment the grid's delegate would hand it to the model. setModelData
 * asks NumberEntryRefusal for a reason: an empty one lets the base class write the cell, any other
 * goes to told_ and the model is left alone. Both constructors fill told_, so refusals take one
 * path.
 */
#include "vyr/editors/forms/NumberCells.h"

#include <QLineEdit>
#include <cmath>
#include <limits>

#include "platform/db/Recordset.h"
#include "platform/db/TypedEntry.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"

namespace vyr::editors {

NumberCells::NumberCells(QObject* parent, std::function<void()> refused)
    : QStyledItemDelegate(parent), told_([refused = std::move(refused)](const QModelIndex&, const std::string&) {
        // The wrapper makes told_ callable even when refused is empty, so the test has to be here:
        // calling an empty std::function throws.
        if (refused) refused();
      }) {}

NumberCells::NumberCells(QObject* parent, std::function<void(const QModelIndex&, const std::string&)> told)
    : QStyledItemDelegate(parent), told_(std::move(told)) {}

void NumberCells::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // With another kind of model or editor a cast gives null, and the entry goes on to the base
  // class unchecked.
  const auto* rows = qobject_cast<const platform::ui::RecordsetModel*>(model);
  const auto* line = qobject_cast<const QLineEdit*>(editor);
  if (rows && line) {
    const std::string why = NumberEntryRefusal(*rows, index.column(), platform::ui::FromQt(line->text()));
    if (!why.empty()) {
      if (told_) told_(index, why);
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

std::string NumberEntryRefusal(const platform::ui::RecordsetModel& rows, int column, const std::string& text) {
  if (text.empty() || !IsNumberColumn(rows, column)) return {};
  if (!vb::IsTypedNumber(text)) return "\"" + text + "\" is not a number.";
  // IsNumberColumn was true, so the recordset is not null and the column lies within Columns().
  const platform::db::Recordset& rs = *rows.Recordset();
  const std::string& field = rows.Columns()[static_cast<size_t>(column)].field;
  const double value = vb::Val(text);
  double largest = std::numeric_limits<double>::max();
  switch (rs.Field(rs.FieldIndex(field)).type) {
    case platform::db::FieldType::Single: largest = std::numeric_limits<float>::max(); break;
    case platform::db::FieldType::Byte: largest = 255; break;
    case platform::db::FieldType::Integer: largest = 32767; break;
    case platform::db::FieldType::Long: largest = 2147483647.0; break;
    default: break;
  }
  // Written as a negation so that a NaN is refused too. In an Integer column 40000 is refused,
  // being above 32767.
  if (!(std::fabs(value) <= largest))
    return text + " lies beyond what the column " + field + " holds (" + vb::CStr(vb::Value(largest)) + " at most).";
  return {};
}

}  // namespace vyr::editors
