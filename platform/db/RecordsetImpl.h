#pragma once
// The rows and shape of a recordset (internal to platform/db).
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/db/Sqlite.h"

namespace platform::db {

inline constexpr int64_t kNoRid = std::numeric_limits<int64_t>::min();
// A row read by the recordset's load, whose version is found when first asked.
inline constexpr int64_t kAtLoad = std::numeric_limits<int64_t>::min();
// A version no read set reaches: what was read before changes it cannot place.
inline constexpr int64_t kStale = -1;

// The key of a row among the rows of its recordset: its base rowids.
inline std::string RidKey(const std::vector<int64_t>& rids) {
  std::string k;
  for (int64_t r : rids) k += std::to_string(r) + ",";
  return k;
}

struct Row {
  int64_t id = 0;
  std::vector<vb::Value> values;  // one per field
  std::vector<int64_t> rids;      // one per base table
  int64_t fetchedAt = 0;          // the read version when read (kAtLoad: at the load)
  bool deleted = false;
  size_t indexHint = 0;
};

enum class Collation : int { Binary, NoCase, RTrim };

// One text field's values (folded as its collation compares them) to the
// rows that hold them.
struct RowIndex {
  Collation collation = Collation::Binary;
  std::unordered_map<std::string, std::vector<Row*>> rows;
  std::unordered_map<Row*, std::string> keyOf;
  void Add(Row* row, std::string key);
  void Remove(Row* row);
  const std::vector<Row*>* Rows(const std::string& key) const;
  bool Holds(Row* row, const std::string& key) const;
};

struct RowStore {
  std::vector<std::shared_ptr<Row>> order;
  std::unordered_map<int64_t, std::shared_ptr<Row>> byId;
  std::unordered_map<std::string, Row*> byRids;
  bool byRidsValid = false;
  int64_t nextId = 1;
  // Finds' maps by field (null: a field that cannot have one), valid while
  // the connection's counts stand at these.
  std::map<int, std::unique_ptr<RowIndex>> indexes;
  int64_t indexedChanges = -1;
  // The connection's counts when the rows were loaded, and the read version
  // they stand for once asked (kAtLoad until then).
  int64_t loadedTotal = 0, loadedUnattributed = 0;
  int64_t loadVersion = kAtLoad;
};

struct Recordset::Shape {
  struct Column {
    int field = -1;  // visible field, or -1 for a hidden rowid column
    int base = -1;   // the base table it comes from (rowid columns: theirs)
    FieldType type = FieldType::Other;
  };
  struct Base {
    std::string schema, table;
    int column = -1;  // its hidden rowid column
    std::string ridName;
    bool ambiguous = false;
  };
  std::vector<Column> columns;
  std::vector<Base> bases;
  std::vector<int> fieldColumn;  // field -> SQL column
  std::string singleTable;       // the one table of the FROM clause, for criteria that qualify
  std::map<std::string, std::unique_ptr<sqlite::Statement>> refetch;  // by known-rid mask
  std::optional<sqlite::ReadSet> reads;  // found when first asked
};

// The value that a column holds, read as its declared type says.
vb::Value ReadColumn(const sqlite::Statement& st, int i, FieldType type);
// The declared type of result column i; an INTEGER PRIMARY KEY reads as Long.
FieldType ColumnFieldType(const sqlite::Connection& c, const sqlite::Statement& st, int i);
// Fields that share a name are called "Table.Field".
void QualifySharedNames(std::vector<FieldInfo>& fields);

}  // namespace platform::db
