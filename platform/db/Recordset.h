#pragma once
// The recordset the code above relies on: the old engine's dynaset,
// snapshot and table kinds over a table, a stored query or an SQL text.
//
// - Rows are read when the recordset opens (and at Requery); dynaset and
//   table recordsets read a row again from the file when the file changed
//   since, so that they show what other recordsets and statements wrote.
// - Rows added through AddNew/Update appear at the end until a Requery;
//   the row that was current before AddNew stays current (LastModified
//   names the new one). Moving or finding drops a pending edit.
// - Writes go to the base tables of the query: each field knows the table
//   and column it comes from, each row the rowid of every base table, so
//   joined queries are updatable field by field.
// - Find* run the criterion as a WHERE clause on the file (indexes apply),
//   then position on the best matching row of this recordset.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vb/Value.h"

namespace platform::db {

namespace sqlite {
class Connection;
class Statement;
}

struct DatabaseCore;
struct RowStore;
struct Row;
struct RowIndex;
enum class Collation : int;

enum class RecordsetType { Table = 1, Dynaset = 2, Snapshot = 4 };

// The declared types of the old engine (see ARCHITECTURE.md for the names).
enum class FieldType { Boolean, Byte, Integer, Long, Single, Double, Date, Text, Memo, Binary, Other };

enum class EditMode { None = 0, Editing = 1, Adding = 2 };

using Bookmark = int64_t;

struct FieldInfo {
  std::string name;          // as the recordset calls it ("Table.Field" where two share a name)
  FieldType type = FieldType::Other;
  std::string sourceTable;   // base table ("" for an expression)
  std::string sourceField;   // column in that table
};

class Recordset {
 public:
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  RecordsetType Type() const { return type_; }
  const std::string& Source() const { return source_; }
  bool Updatable() const;

  // Fields, by name (letter case ignored; "Table.Field" also accepted) or by
  // 0-based index. Reading needs a current row (3021), or a pending edit.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const;
  int FieldIndex(std::string_view name) const;  // -1 when absent
  vb::Value operator[](std::string_view name) const { return Get(name); }
  vb::Value Get(std::string_view name) const;
  vb::Value Get(int index) const;
  // Sets a field of the pending edit (after Edit or AddNew; else 3020).
  void Set(std::string_view name, const vb::Value& v);
  void Set(int index, const vb::Value& v);

  // Moves.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  bool Eof() const;
  bool Bof() const;
  bool HasCurrent() const;
  int32_t RecordCount() const;
  int32_t AbsolutePosition() const;  // -1 without a current row
  void SetAbsolutePosition(int32_t position);
  float PercentPosition() const;
  void SetPercentPosition(float percent);
  bool Bookmarkable() const { return true; }  // every kind here keeps bookmarks
  Bookmark GetBookmark() const;
  void SetBookmark(Bookmark b);
  Bookmark LastModified() const;  // 3021 when nothing was added or changed yet

  // Criteria are conditions in the old dialect ("Key = 'A1Type'").
  void FindFirst(std::string_view criterion);
  void FindNext(std::string_view criterion);
  void FindLast(std::string_view criterion);
  void FindPrevious(std::string_view criterion);
  bool NoMatch() const { return noMatch_; }

  void Requery();
  // A second cursor on the same rows; bookmarks are shared.
  std::unique_ptr<Recordset> Clone() const;

  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();
  EditMode GetEditMode() const { return editMode_; }

  void Close();

 private:
  friend class Database;
  struct Shape;
  Recordset(std::shared_ptr<DatabaseCore> core, std::string source, std::string sql, RecordsetType type,
            std::vector<vb::Value> parameters = {});
  void Load();
  // A base table's number by its schema and its name in capitals.
  using BaseNumbers = std::map<std::pair<std::string, std::string>, int>;
  static BaseNumbers ReadBases(const sqlite::Statement& st, Shape& shape);
  // The fields and base tables of the statement's columns (fills fields_).
  std::shared_ptr<Shape> ReadShape(const sqlite::Connection& c, const sqlite::Statement& st);
  // The statement's current row for `store`, within the held limits
  // (heldBytes: what the rows before it hold).
  std::shared_ptr<Row> ReadRow(const sqlite::Statement& st, RowStore& store, int64_t& heldBytes) const;
  // Binds the values of the statement's parameter marks wherever sql_ runs.
  void BindParameters(sqlite::Statement& st) const;
  void CheckOpen() const;
  Row* CurrentRow() const;  // 3021 without one
  const Row& Fresh(Row& row) const;
  // Moves with every change to a table the statement reads; rows and maps
  // read at one version hold until it moves.
  int64_t ReadVersion() const;
  // The version of the rows as the last Load read them.
  int64_t LoadVersion() const;
  bool Refetch(Row& row) const;
  size_t IndexOf(const Row* row) const;
  void DropEdit();
  void PlaceAt(size_t index);
  void Find(std::string_view criterion, bool forward, bool fromEnd);
  std::vector<size_t> MatchingRows(std::string_view criterion) const;
  // Finds by equalities on text fields, through the rows' maps
  // (RecordsetIndex.cpp); false when the criterion needs a statement.
  bool IndexedMatches(std::string_view criterion, std::vector<size_t>& out) const;
  bool IndexedField(int field, Collation& collation) const;
  RowIndex* IndexOfField(int field) const;
  RowIndex* IndexOfHeldValues(int field) const;
  // Keeps the maps true after this recordset wrote row with `statements`
  // single-row statements (removed: the row is gone).
  void IndexWritten(Row* row, bool removed, int64_t changesBefore, int64_t statements) const;
  vb::Value Convert(int column, const vb::Value& v) const;
  vb::Value FieldValue(const Row& row, int field) const;

  std::shared_ptr<DatabaseCore> core_;
  std::string source_;
  std::string sql_;  // translated, with the hidden rowid columns
  std::vector<vb::Value> parameters_;  // the values of its marks, in order
  // The statement the opening prepared for the first Load, if any.
  std::unique_ptr<sqlite::Statement> prepared_;
  RecordsetType type_;
  std::shared_ptr<Shape> shape_;
  std::vector<FieldInfo> fields_;
  std::shared_ptr<RowStore> rows_;
  // Cursor: before the first row, on a row, after the last row, or on a row
  // just deleted (then `deletedIndex_` is where the next row now stands).
  enum class At { Bof, Row, Eof, Deleted } at_ = At::Bof;
  std::shared_ptr<Row> current_;
  size_t deletedIndex_ = 0;
  bool noMatch_ = false;
  Bookmark lastModified_ = -1;
  EditMode editMode_ = EditMode::None;
  std::vector<vb::Value> buffer_;
  std::vector<bool> changed_;
  bool closed_ = false;
};

}  // namespace platform::db
