#pragma once
// The data-bound grid's side of a recordset: a Qt table model whose rows are
// the recordset's rows and whose columns are fields by name with captions.
// It reads through a second cursor (Clone), so that showing rows never moves
// the recordset the window's logic stands on; MoveTo puts that recordset on
// the grid's current row. Cells are edited in place (field by field, saved
// at once), a trailing new-row line adds a row, each switchable; locked
// columns take no typing. Refresh re-reads after the recordset was requeried
// or written through other cursors.
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/vb/RuntimeError.h"

namespace platform::ui {

class RecordsetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    std::string field;
    std::string caption;  // the field's name when empty
    bool locked = false;
    bool yesNo = false;   // a Boolean shown as "Yes"/"No"
  };

  explicit RecordsetModel(QObject* parent = nullptr);

  // rs is the caller's and must outlive its use here (null: no rows). No
  // columns: every field of the recordset, captioned by its name.
  void SetRecordset(db::Recordset* rs, std::vector<Column> columns = {});
  db::Recordset* Recordset() const { return rs_; }
  const std::vector<Column>& Columns() const { return columns_; }
  int ColumnOf(const std::string& caption) const;  // -1 when absent

  void SetAllowUpdate(bool on) { allowUpdate_ = on; }
  bool AllowUpdate() const { return allowUpdate_; }
  void SetAllowAddNew(bool on);
  void SetColumnLocked(int column, bool locked);
  void SetAllowDelete(bool on) { allowDelete_ = on; }
  bool AllowDelete() const { return allowDelete_; }
  // Deletes the row (0-based) from its table; false when deleting is not
  // allowed or the row is refused (onError tells why).
  bool DeleteRow(int row);

  // Re-reads every row (a new cursor on the recordset's rows).
  void Refresh();
  // After rows were added or written through another cursor on the same
  // rows (a recording that goes on): the added rows appear at the end and
  // the shown ones are read again, without a reset of the view.
  void Sync();
  // Puts the recordset on row (0-based); false when there is no such row.
  bool MoveTo(int row);
  // Rows of the recordset, without the new-row line.
  int RecordCount() const { return Rows(); }
  // The row the recordset stands on, -1 without a current row.
  int CurrentRow() const;

  // How a cell's value reads in the grid.
  QString Text(const vb::Value& value, const Column& column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // A write that failed (a text that is no number for a numeric field, a
  // broken rule); the cell keeps its stored value.
  std::function<void(const vb::RuntimeError&)> onError;
  // Runs on the pending edit of a row the user added or changed, just
  // before it is written (fields set here are written with it).
  std::function<void(db::Recordset& row)> beforeWrite;
  // Runs on what the user typed into a cell of a stored row (the cursor on
  // that row), before it is set: a rule of the row's own (a number type
  // named in another column) refuses it by raising.
  std::function<void(const db::Recordset& row, const std::string& field, const vb::Value& entry)> checkEntry;

 signals:
  // After a cell was written to its row.
  void RowWritten(int row);
  // After the new-row line became a row.
  void RowInserted(int row);

 private:
  int Rows() const;
  // The rows the views were last told of.
  int shownRows_ = 0;
  std::unique_ptr<db::Recordset> reader_;
  db::Recordset* rs_ = nullptr;
  std::vector<Column> columns_;
  bool allowUpdate_ = true;
  bool allowAddNew_ = false;
  bool allowDelete_ = false;
};

}  // namespace platform::ui
