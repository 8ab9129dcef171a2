#include "platform/ui/RecordsetModel.h"

#include <optional>

#include "platform/db/TypedEntry.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"

namespace platform::ui {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::SetRecordset(db::Recordset* rs, std::vector<Column> columns) {
  beginResetModel();
  rs_ = rs;
  columns_ = std::move(columns);
  if (rs_ && columns_.empty())
    for (int i = 0; i < rs_->FieldCount(); ++i) columns_.push_back({rs_->Field(i).name, rs_->Field(i).name});
  for (Column& c : columns_)
    if (c.caption.empty()) c.caption = c.field;
  reader_ = rs_ ? rs_->Clone() : nullptr;
  shownRows_ = Rows();
  endResetModel();
}

int RecordsetModel::ColumnOf(const std::string& caption) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].caption == caption) return static_cast<int>(i);
  return -1;
}

void RecordsetModel::SetAllowAddNew(bool on) {
  if (on == allowAddNew_) return;
  beginResetModel();
  allowAddNew_ = on;
  endResetModel();
}

void RecordsetModel::SetColumnLocked(int column, bool locked) {
  if (column >= 0 && column < static_cast<int>(columns_.size())) columns_[column].locked = locked;
}

void RecordsetModel::Refresh() {
  beginResetModel();
  reader_ = rs_ ? rs_->Clone() : nullptr;
  shownRows_ = Rows();
  endResetModel();
}

void RecordsetModel::Sync() {
  const int rows = Rows();
  if (rows < shownRows_) {
    Refresh();
    return;
  }
  if (rows > shownRows_) {
    beginInsertRows({}, shownRows_, rows - 1);
    shownRows_ = rows;
    endInsertRows();
  }
  if (rows > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

bool RecordsetModel::DeleteRow(int row) {
  if (!allowDelete_ || !reader_ || row < 0 || row >= Rows()) return false;
  beginResetModel();
  std::optional<vb::RuntimeError> refused;
  try {
    reader_->SetAbsolutePosition(row);
    reader_->Delete();
  } catch (const vb::RuntimeError& e) {
    refused = e;
  }
  shownRows_ = Rows();
  endResetModel();
  if (refused && onError) onError(*refused);
  return !refused;
}

int RecordsetModel::Rows() const { return reader_ ? reader_->RecordCount() : 0; }

bool RecordsetModel::MoveTo(int row) {
  if (!rs_ || row < 0 || row >= Rows()) return false;
  if (rs_->AbsolutePosition() != row) rs_->SetAbsolutePosition(row);
  return true;
}

int RecordsetModel::CurrentRow() const { return rs_ ? rs_->AbsolutePosition() : -1; }

QString RecordsetModel::Text(const vb::Value& value, const Column& column) const {
  if (value.IsNull() || value.IsEmpty()) return {};
  if (column.yesNo) return vb::CBool(value) ? QStringLiteral("Yes") : QStringLiteral("No");
  return ToQt(vb::CStr(value));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return Rows() + (allowAddNew_ && rs_ ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  if (index.row() >= Rows()) return QString();  // the new-row line
  try {
    reader_->SetAbsolutePosition(index.row());
    const Column& c = columns_[index.column()];
    return Text(reader_->Get(c.field), c);
  } catch (const vb::RuntimeError&) {
    return QString();
  }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal)
    return section < static_cast<int>(columns_.size()) ? ToQt(columns_[section].caption) : QVariant();
  return section >= Rows() ? QStringLiteral("*") : QVariant(section + 1);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid()) return f;
  const bool newRow = index.row() >= Rows();
  if (!columns_[index.column()].locked && (newRow ? allowAddNew_ : allowUpdate_)) f |= Qt::ItemIsEditable;
  return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const Column& c = columns_[index.column()];
  const std::string text = FromQt(value.toString());
  const vb::Value v = text.empty() ? vb::Value::Null() : vb::Value(text);
  const bool newRow = index.row() >= Rows();
  try {
    db::CheckTypedEntry(*reader_, c.field, v);
    if (newRow) {
      reader_->AddNew();
      reader_->Set(c.field, v);
      if (beforeWrite) beforeWrite(*reader_);
      reader_->Update();
      // The reader's own rows hold the new one at their end; the caller's
      // recordset sees it at its next requery.
      const int row = Rows() - 1;
      beginInsertRows({}, row + 1, row + 1);
      shownRows_ = Rows();
      endInsertRows();
      emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
      emit RowInserted(row);
      return true;
    }
    reader_->SetAbsolutePosition(index.row());
    if (checkEntry) checkEntry(*reader_, c.field, v);
    reader_->Edit();
    reader_->Set(c.field, v);
    if (beforeWrite) beforeWrite(*reader_);
    reader_->Update();
  } catch (const vb::RuntimeError& e) {
    if (reader_->GetEditMode() != db::EditMode::None) reader_->CancelUpdate();
    if (onError) onError(e);
    return false;
  }
  emit dataChanged(index, index);
  emit RowWritten(index.row());
  return true;
}

}  // namespace platform::ui
