// Writing through a recordset: AddNew, Edit, Update, CancelUpdate, Delete.
// Each changed field goes to the table and column it comes from; a row of
// a joined query writes each of its base tables by that table's rowid.
#include <map>

#include "platform/db/Core.h"
#include "platform/db/Errors.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/vb/RuntimeError.h"

namespace platform::db {

namespace {

std::string Target(const std::string& schema, const std::string& table) {
  return sqlite::QuoteName(schema) + "." + sqlite::QuoteName(table);
}

// Runs `write` in a savepoint when it changes several base tables: they
// change together or not at all (one statement is atomic by itself).
template <class F> void Atomically(sqlite::Connection& c, size_t tables, F write) {
  if (tables <= 1) {
    write();
    return;
  }
  auto run = [&c](const char* sql) {
    sqlite::Statement st(c, sql, sqlite::Statement::Use::Reuse);
    st.Step();
  };
  run("SAVEPOINT rs_update");
  try {
    write();
  } catch (...) {
    c.Exec("ROLLBACK TO rs_update; RELEASE rs_update");
    throw;
  }
  run("RELEASE rs_update");
}

}  // namespace

void Recordset::AddNew() {
  CheckOpen();
  if (!Updatable()) err::Raise(err::ReadOnly);
  editMode_ = EditMode::Adding;
  buffer_.assign(fields_.size(), vb::Value::Null());
  changed_.assign(fields_.size(), false);
}

void Recordset::Edit() {
  CheckOpen();
  if (!Updatable()) err::Raise(err::ReadOnly);
  Row* row = CurrentRow();
  buffer_ = Fresh(*row).values;
  changed_.assign(fields_.size(), false);
  editMode_ = EditMode::Editing;
}

void Recordset::CancelUpdate() {
  CheckOpen();
  if (editMode_ == EditMode::None) err::Raise(err::UpdateWithoutEdit);
  DropEdit();
}

void Recordset::Update() {
  CheckOpen();
  if (editMode_ == EditMode::None) err::Raise(err::UpdateWithoutEdit);
  auto& c = core_->Conn();
  // Changed fields by base table.
  std::map<int, std::vector<size_t>> byBase;
  for (size_t f = 0; f < fields_.size(); ++f) {
    if (!changed_[f]) continue;
    int col = shape_->fieldColumn[f];
    byBase[shape_->columns[static_cast<size_t>(col)].base].push_back(f);
  }
  auto columnOf = [&](size_t f) { return sqlite::QuoteName(fields_[f].sourceField); };
  const int64_t changesBefore = ReadVersion();

  if (editMode_ == EditMode::Adding) {
    auto row = std::make_shared<Row>();
    row->rids.assign(shape_->bases.size(), kNoRid);
    Atomically(c, byBase.size(), [&] {
      if (byBase.empty()) {
        // Nothing set: one row of defaults in the first table.
        const auto& b = shape_->bases.front();
        sqlite::Statement st(c, "INSERT INTO " + Target(b.schema, b.table) + " DEFAULT VALUES");
        st.Step();
        row->rids[0] = c.LastInsertRowid();
        return;
      }
      for (const auto& [base, fields] : byBase) {
        const auto& b = shape_->bases[static_cast<size_t>(base)];
        std::string cols, params;
        for (size_t k = 0; k < fields.size(); ++k) {
          cols += (k ? ", " : "") + columnOf(fields[k]);
          params += (k ? ", ?" : "?") + std::to_string(k + 1);
        }
        sqlite::Statement st(c, "INSERT INTO " + Target(b.schema, b.table) + " (" + cols + ") VALUES (" + params + ")",
                             sqlite::Statement::Use::Reuse);
        for (size_t k = 0; k < fields.size(); ++k) st.Bind(static_cast<int>(k + 1), buffer_[fields[k]]);
        st.Step();
        row->rids[static_cast<size_t>(base)] = c.LastInsertRowid();
      }
    });
    row->id = rows_->nextId++;
    row->values = buffer_;
    // Read back what the file made of it (defaults, joined fields).
    Refetch(*row);
    row->fetchedAt = ReadVersion();
    row->indexHint = rows_->order.size();
    rows_->byId[row->id] = row;
    rows_->order.push_back(row);
    if (rows_->byRidsValid) rows_->byRids[RidKey(row->rids)] = row.get();
    IndexWritten(row.get(), false, changesBefore, byBase.empty() ? 1 : static_cast<int64_t>(byBase.size()));
    lastModified_ = row->id;
    DropEdit();
    return;
  }

  Row* row = CurrentRow();
  Atomically(c, byBase.size(), [&] {
    for (const auto& [base, fields] : byBase) {
      const auto& b = shape_->bases[static_cast<size_t>(base)];
      int64_t rid = row->rids[static_cast<size_t>(base)];
      if (rid == kNoRid) err::Raise(err::ReadOnly, "no row of " + b.table + " behind this one");
      std::string set;
      for (size_t k = 0; k < fields.size(); ++k) set += (k ? ", " : "") + columnOf(fields[k]) + " = ?" + std::to_string(k + 1);
      sqlite::Statement st(c,
                           "UPDATE " + Target(b.schema, b.table) + " SET " + set + " WHERE rowid = ?" +
                               std::to_string(fields.size() + 1),
                           sqlite::Statement::Use::Reuse);
      for (size_t k = 0; k < fields.size(); ++k) st.Bind(static_cast<int>(k + 1), buffer_[fields[k]]);
      st.BindInt64(static_cast<int>(fields.size() + 1), rid);
      st.Step();
      if (c.Changes() == 0) err::Raise(err::RecordDeleted);
    }
  });
  if (!Refetch(*row)) row->values = buffer_;
  row->fetchedAt = ReadVersion();
  IndexWritten(row, false, changesBefore, static_cast<int64_t>(byBase.size()));
  lastModified_ = row->id;
  DropEdit();
}

void Recordset::Delete() {
  CheckOpen();
  if (!Updatable()) err::Raise(err::ReadOnly);
  Row* row = CurrentRow();
  DropEdit();
  // The row goes from the first table of the query whose row is this
  // recordset's alone (in a join of a list with its lookup table: the list).
  int chosen = -1;
  for (size_t b = 0; b < shape_->bases.size() && chosen < 0; ++b) {
    if (shape_->bases[b].ambiguous || row->rids[b] == kNoRid) continue;
    bool alone = shape_->bases.size() == 1;
    if (!alone) {
      alone = true;
      for (const auto& other : rows_->order)
        if (other.get() != row && other->rids[b] == row->rids[b]) { alone = false; break; }
    }
    if (alone) chosen = static_cast<int>(b);
  }
  if (chosen < 0) err::Raise(err::ReadOnly, "no table of which this row is alone");
  auto& c = core_->Conn();
  const int64_t changesBefore = ReadVersion();
  const auto& b = shape_->bases[static_cast<size_t>(chosen)];
  sqlite::Statement st(c, "DELETE FROM " + Target(b.schema, b.table) + " WHERE rowid = ?1", sqlite::Statement::Use::Reuse);
  st.BindInt64(1, row->rids[static_cast<size_t>(chosen)]);
  st.Step();
  IndexWritten(row, true, changesBefore, 1);
  size_t index = IndexOf(row);
  row->deleted = true;
  rows_->byId.erase(row->id);
  rows_->order.erase(rows_->order.begin() + static_cast<long>(index));
  rows_->byRidsValid = false;
  at_ = At::Deleted;
  deletedIndex_ = index;
}

}  // namespace platform::db
