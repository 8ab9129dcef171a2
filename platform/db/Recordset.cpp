#include "platform/db/Recordset.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/db/Core.h"
#include "platform/db/HeldLimit.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/vb/CNumber.h"
#include "platform/vb/RuntimeError.h"

namespace platform::db {

namespace {
thread_local int64_t heldRows = 0;
thread_local int64_t heldBytes = 0;
}  // namespace

HeldLimit::HeldLimit(int64_t maxRows, int64_t maxBytes) : oldRows_(heldRows), oldBytes_(heldBytes) {
  heldRows = maxRows;
  heldBytes = maxBytes;
}

HeldLimit::~HeldLimit() {
  heldRows = oldRows_;
  heldBytes = oldBytes_;
}

int64_t HeldLimit::MaxRows() { return heldRows; }
int64_t HeldLimit::MaxBytes() { return heldBytes; }


namespace {

constexpr int32_t kFieldNotUpdatable = 3164;
constexpr int32_t kNotABookmark = 3159;
constexpr int32_t kNumericOverflow = 3349;

using sqlite::Upper;

// Upper(a) == Upper(b), without making either: fields are looked up by
// name for every value read.
bool SameUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

FieldType TypeOfDeclared(const char* decl) {
  if (!decl) return FieldType::Other;
  std::string d = Upper(decl);
  size_t end = d.find_first_of(" (");
  std::string w = d.substr(0, end);
  if (w == "BYTE" || w == "TINYINT") return FieldType::Byte;
  if (w == "INTEGER" || w == "SHORT" || w == "SMALLINT" || w == "INT2") return FieldType::Integer;
  if (w == "LONG" || w == "INT" || w == "INT4" || w == "COUNTER" || w == "AUTOINCREMENT") return FieldType::Long;
  if (w == "SINGLE" || w == "FLOAT4" || w == "REAL4") return FieldType::Single;
  if (w == "DOUBLE" || w == "FLOAT" || w == "FLOAT8" || w == "REAL" || w == "NUMERIC" || w == "DECIMAL" ||
      w == "CURRENCY")
    return FieldType::Double;
  if (w == "BOOLEAN" || w == "BIT" || w == "YESNO" || w == "LOGICAL") return FieldType::Boolean;
  if (w == "TEXT" || w == "VARCHAR" || w == "CHAR" || w == "STRING" || w == "NVARCHAR") return FieldType::Text;
  if (w == "LONGTEXT" || w == "MEMO" || w == "NOTE") return FieldType::Memo;
  if (w == "DATETIME" || w == "DATE" || w == "TIME" || w == "TIMESTAMP") return FieldType::Date;
  if (w == "BLOB" || w == "BINARY" || w == "LONGBINARY" || w == "VARBINARY") return FieldType::Binary;
  return FieldType::Other;
}

// A criterion whose literal texts and numbers are named parameters, so that
// finds differing only in the values they look for share one prepared
// statement. Left as written where a literal might not be a plain value (a
// blob's X'..', a subquery, a number that is not plain decimal).
struct Literal {
  std::string name;
  bool text = false;
  std::string value;  // text: the text itself; number: as written
};
struct Criterion {
  std::string sql;
  std::vector<Literal> literals;
};

bool PlainDecimal(const std::string& n) {
  size_t i = 0, digits = 0, dots = 0;
  for (; i < n.size() && (std::isdigit(static_cast<unsigned char>(n[i])) || n[i] == '.'); ++i) {
    if (n[i] == '.') ++dots;
    else ++digits;
  }
  if (digits == 0 || dots > 1) return false;
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
    size_t exp = i;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) ++i;
    if (i == exp) return false;
  }
  return i == n.size();
}

Criterion WithParameters(std::vector<dialect::Token> tokens) {
  Criterion c;
  for (const auto& t : tokens)
    if (t.Is("SELECT")) {
      c.sql = dialect::Join(tokens);
      return c;
    }
  for (size_t i = 0; i < tokens.size(); ++i) {
    auto& t = tokens[i];
    const bool afterWord = i > 0 && tokens[i - 1].kind == dialect::Tok::Word;
    Literal lit;
    if (t.kind == dialect::Tok::String && !afterWord && t.text.size() >= 2) {
      lit.text = true;
      const std::string inner = t.text.substr(1, t.text.size() - 2);
      for (size_t k = 0; k < inner.size(); ++k) {
        lit.value += inner[k];
        if (inner[k] == '\'' && k + 1 < inner.size() && inner[k + 1] == '\'') ++k;
      }
    } else if (t.kind == dialect::Tok::Number && !afterWord && PlainDecimal(t.text)) {
      lit.value = t.text;
    } else {
      continue;
    }
    lit.name = ":c" + std::to_string(c.literals.size() + 1) + "_";
    t = {dialect::Tok::Word, " " + lit.name + " "};  // apart from a word written against the literal
    c.literals.push_back(std::move(lit));
  }
  c.sql = dialect::Join(tokens);
  return c;
}

void BindLiterals(sqlite::Statement& st, const std::vector<Literal>& literals) {
  for (const Literal& lit : literals) {
    const int index = sqlite3_bind_parameter_index(st.Handle(), lit.name.c_str());
    if (index == 0) continue;
    if (lit.text) {
      st.Bind(index, vb::Value(lit.value));
      continue;
    }
    // As SQLite reads the literal: an integer when it is one and fits.
    errno = 0;
    char* end = nullptr;
    const long long whole = std::strtoll(lit.value.c_str(), &end, 10);
    if (errno == 0 && end && *end == '\0') st.BindInt64(index, whole);
    else st.Bind(index, vb::Value(vb::CStrtod(lit.value.c_str())));
  }
}

}  // namespace

// The value that a column holds, read as its declared type says.
vb::Value ReadColumn(const sqlite::Statement& st, int i, FieldType type) {
  const int stored = sqlite3_column_type(st.Handle(), i);
  if (stored == SQLITE_NULL) return vb::Value::Null();
  if (type == FieldType::Text || type == FieldType::Memo) return vb::Value(st.ColumnText(i));
  // The common numbers straight from what the engine holds, as the
  // conversions below would give them.
  if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) {
    if (type == FieldType::Double) return vb::Value(sqlite3_column_double(st.Handle(), i));
    if (type == FieldType::Date) return vb::Value(vb::Date{sqlite3_column_double(st.Handle(), i)});
  }
  if (stored == SQLITE_INTEGER && (type == FieldType::Long || type == FieldType::Integer)) {
    const int64_t v = sqlite3_column_int64(st.Handle(), i);
    if (type == FieldType::Integer && v >= INT16_MIN && v <= INT16_MAX) return vb::Value(static_cast<vb::Integer>(v));
    if (type == FieldType::Long && v >= INT32_MIN && v <= INT32_MAX) return vb::Value(static_cast<vb::Long>(v));
  }
  vb::Value raw = st.ColumnValue(i);
  try {
    switch (type) {
      case FieldType::Boolean: return vb::Value(raw.ToDouble() != 0.0);
      case FieldType::Byte: return vb::Value(raw.ToByte());
      case FieldType::Integer: return vb::Value(raw.ToInteger());
      case FieldType::Long: return vb::Value(raw.ToLong());
      case FieldType::Single: return vb::Value(raw.ToSingle());
      case FieldType::Double: return vb::Value(raw.ToDouble());
      case FieldType::Date: return vb::Value(vb::Date{raw.ToDouble()});
      case FieldType::Text:
      case FieldType::Memo: return vb::Value(st.ColumnText(i));
      default: return raw;
    }
  } catch (const vb::RuntimeError&) {
    return raw;  // a value the declared type cannot hold is shown as stored
  }
}


Recordset::Recordset(std::shared_ptr<DatabaseCore> core, std::string source, std::string sql, RecordsetType type,
                     std::vector<vb::Value> parameters)
    : core_(std::move(core)),
      source_(std::move(source)),
      sql_(std::move(sql)),
      parameters_(std::move(parameters)),
      type_(type) {}

void Recordset::BindParameters(sqlite::Statement& st) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (const int index = st.ParameterIndex(ParameterName(i + 1))) st.Bind(index, parameters_[i]);
}

Recordset::~Recordset() = default;

void Recordset::CheckOpen() const {
  if (closed_ || !core_->open) err::Raise(err::ObjectClosed);
}

void Recordset::Close() {
  closed_ = true;
  rows_.reset();
  current_.reset();
  shape_.reset();
}

bool Recordset::Updatable() const {
  if (type_ == RecordsetType::Snapshot || !shape_) return false;
  return std::any_of(shape_->bases.begin(), shape_->bases.end(), [](const Shape::Base& b) { return !b.ambiguous; });
}

// The hidden rowid columns name the base tables: one base each, a table
// joined to itself marked ambiguous.
Recordset::BaseNumbers Recordset::ReadBases(const sqlite::Statement& st, Shape& shape) {
  BaseNumbers baseOf;
  const int n = st.ColumnCount();
  for (int i = 0; i < n; ++i) {
    if (st.ColumnName(i).rfind(kRidPrefix, 0) != 0) continue;
    const char* db = sqlite3_column_database_name(st.Handle(), i);
    const char* tb = sqlite3_column_table_name(st.Handle(), i);
    if (!db || !tb) continue;
    auto key = std::make_pair(std::string(db), Upper(tb));
    auto it = baseOf.find(key);
    if (it != baseOf.end()) {
      shape.bases[static_cast<size_t>(it->second)].ambiguous = true;
      continue;
    }
    const int b = static_cast<int>(shape.bases.size());
    shape.bases.push_back({db, tb, i, st.ColumnName(i), false});
    baseOf[key] = b;
    shape.columns[static_cast<size_t>(i)].base = b;
  }
  return baseOf;
}

// The declared type of a result column; an INTEGER PRIMARY KEY is the
// 64-bit rowid, a counter, and reads as Long.
FieldType ColumnFieldType(const sqlite::Connection& c, const sqlite::Statement& st, int i) {
  FieldType type = TypeOfDeclared(sqlite3_column_decltype(st.Handle(), i));
  const char* db = sqlite3_column_database_name(st.Handle(), i);
  const char* tb = sqlite3_column_table_name(st.Handle(), i);
  const char* origin = sqlite3_column_origin_name(st.Handle(), i);
  if (type != FieldType::Integer || !db || !tb || !origin) return type;
  int pk = 0, notNull = 0, autoinc = 0;
  const char *dt = nullptr, *coll = nullptr;
  if (sqlite3_table_column_metadata(c.Handle(), db, tb, origin, &dt, &coll, &notNull, &pk, &autoinc) != SQLITE_OK || !pk)
    return type;
  sqlite::Statement pks(c, "SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0");
  pks.Bind(1, vb::Value(std::string(tb)));
  pks.Bind(2, vb::Value(std::string(db)));
  return pks.Step() && pks.ColumnInt64(0) == 1 ? FieldType::Long : type;
}

void QualifySharedNames(std::vector<FieldInfo>& fields) {
  // Two fields of one name are told apart by their tables, as the old engine did.
  std::map<std::string, int> seen;
  for (const auto& f : fields) seen[Upper(f.name)]++;
  for (auto& f : fields)
    if (seen[Upper(f.name)] > 1 && !f.sourceTable.empty()) f.name = f.sourceTable + "." + f.name;
}

std::shared_ptr<Recordset::Shape> Recordset::ReadShape(const sqlite::Connection& c, const sqlite::Statement& st) {
  auto shape = std::make_shared<Shape>();
  const int n = st.ColumnCount();
  shape->columns.resize(static_cast<size_t>(n));
  const BaseNumbers baseOf = ReadBases(st, *shape);
  for (int i = 0; i < n; ++i) {
    const std::string name = st.ColumnName(i);
    if (name.rfind(kRidPrefix, 0) == 0 || name.rfind(kViewRidPrefix, 0) == 0) continue;
    auto& col = shape->columns[static_cast<size_t>(i)];
    const char* db = sqlite3_column_database_name(st.Handle(), i);
    const char* tb = sqlite3_column_table_name(st.Handle(), i);
    const char* origin = sqlite3_column_origin_name(st.Handle(), i);
    col.type = ColumnFieldType(c, st, i);
    if (db && tb) {
      auto it = baseOf.find({db, Upper(tb)});
      if (it != baseOf.end()) col.base = it->second;
    }
    col.field = static_cast<int>(fields_.size());
    fields_.push_back(FieldInfo{name, col.type, tb ? tb : "", origin ? origin : ""});
    shape->fieldColumn.push_back(i);
  }
  QualifySharedNames(fields_);
  if (shape->bases.size() == 1) shape->singleTable = shape->bases[0].table;
  return shape;
}

std::shared_ptr<Row> Recordset::ReadRow(const sqlite::Statement& st, RowStore& store, int64_t& heldBytes) const {
  const int64_t maxRows = HeldLimit::MaxRows(), maxBytes = HeldLimit::MaxBytes();
  if (maxRows > 0 && static_cast<int64_t>(store.order.size()) >= maxRows)
    err::Raise(err::Reserved, "the statement ran past its limit of " + std::to_string(maxRows) +
                                  " rows held and was stopped");
  auto row = std::make_shared<Row>();
  row->id = store.nextId++;
  row->values.reserve(fields_.size());
  for (int col : shape_->fieldColumn)
    row->values.push_back(ReadColumn(st, col, shape_->columns[static_cast<size_t>(col)].type));
  if (maxBytes > 0) {
    heldBytes += static_cast<int64_t>(sizeof(Row) + row->values.size() * sizeof(vb::Value));
    for (int col : shape_->fieldColumn) heldBytes += sqlite3_column_bytes(st.Handle(), col);
    if (heldBytes > maxBytes)
      err::Raise(err::Reserved, "the statement ran past its limit of " + std::to_string(maxBytes) +
                                    " bytes held and was stopped");
  }
  row->rids.reserve(shape_->bases.size());
  for (const auto& b : shape_->bases) row->rids.push_back(st.ColumnIsNull(b.column) ? kNoRid : st.ColumnInt64(b.column));
  row->fetchedAt = kAtLoad;
  row->indexHint = store.order.size();
  return row;
}

void Recordset::Load() {
  auto& c = core_->Conn();
  // The opening's own statement, prepared a moment ago, serves the first load.
  std::unique_ptr<sqlite::Statement> own =
      prepared_ ? std::move(prepared_) : std::make_unique<sqlite::Statement>(c, sql_, sqlite::Statement::Use::Reuse);
  sqlite::Statement& st = *own;
  BindParameters(st);
  // The statement may have been kept from an earlier open: its first step
  // prepares it again if the schema moved since, so its columns are read
  // after that step.
  bool stepped = st.Step();
  if (!shape_) shape_ = ReadShape(c, st);
  auto store = std::make_shared<RowStore>();
  store->loadedTotal = c.TotalChanges();
  store->loadedUnattributed = c.Log()->unattributed;
  int64_t heldBytes = 0;
  for (; stepped; stepped = st.Step()) {
    std::shared_ptr<Row> row = ReadRow(st, *store, heldBytes);
    store->byId[row->id] = row;
    store->order.push_back(std::move(row));
  }
  rows_ = std::move(store);
  editMode_ = EditMode::None;
  if (rows_->order.empty()) {
    at_ = At::Bof;
    current_.reset();
  } else {
    PlaceAt(0);
  }
}

// ------------------------------------------------------------------ fields

const FieldInfo& Recordset::Field(int index) const {
  if (index < 0 || index >= FieldCount()) err::Raise(err::ItemNotFound, std::to_string(index));
  return fields_[static_cast<size_t>(index)];
}

int Recordset::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameUpper(fields_[i].name, name)) return static_cast<int>(i);
  // "Table.Field" for a field that kept its plain name.
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    const std::string up = Upper(name);
    std::string t = up.substr(0, dot), f = up.substr(dot + 1);
    for (size_t i = 0; i < fields_.size(); ++i)
      if (Upper(fields_[i].sourceTable) == t && (Upper(fields_[i].name) == f || Upper(fields_[i].sourceField) == f))
        return static_cast<int>(i);
  }
  return -1;
}

static int RequireField(const Recordset& rs, std::string_view name) {
  int i = rs.FieldIndex(name);
  if (i < 0) err::Raise(err::ItemNotFound, "field '" + std::string(name) + "'");
  return i;
}

vb::Value Recordset::Get(std::string_view name) const { return Get(RequireField(*this, name)); }

vb::Value Recordset::Get(int index) const {
  CheckOpen();
  Field(index);
  if (editMode_ != EditMode::None) return buffer_[static_cast<size_t>(index)];
  Row* row = CurrentRow();
  return Fresh(*row).values[static_cast<size_t>(index)];
}

void Recordset::Set(std::string_view name, const vb::Value& v) { Set(RequireField(*this, name), v); }

void Recordset::Set(int index, const vb::Value& v) {
  CheckOpen();
  Field(index);
  if (editMode_ == EditMode::None) err::Raise(err::UpdateWithoutEdit);
  int col = shape_->fieldColumn[static_cast<size_t>(index)];
  int base = shape_->columns[static_cast<size_t>(col)].base;
  if (base < 0 || shape_->bases[static_cast<size_t>(base)].ambiguous)
    err::Raise(kFieldNotUpdatable, "field '" + fields_[static_cast<size_t>(index)].name + "'");
  buffer_[static_cast<size_t>(index)] = Convert(index, v);
  changed_[static_cast<size_t>(index)] = true;
}

vb::Value Recordset::Convert(int field, const vb::Value& v) const {
  if (v.IsNull() || v.IsEmpty()) return vb::Value::Null();
  try {
    switch (fields_[static_cast<size_t>(field)].type) {
      case FieldType::Boolean: return vb::Value(v.ToBoolean());
      case FieldType::Byte: return vb::Value(v.ToByte());
      case FieldType::Integer: return vb::Value(v.ToInteger());
      case FieldType::Long: return vb::Value(v.ToLong());
      case FieldType::Single: return vb::Value(v.ToSingle());
      case FieldType::Double: return vb::Value(v.ToDouble());
      case FieldType::Date: return vb::Value(v.ToDate());
      case FieldType::Text:
      case FieldType::Memo: return vb::Value(v.ToString());
      default: return v;
    }
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::Overflow) err::Raise(kNumericOverflow, "Numeric field overflow.");
    err::Raise(err::ConversionError, fields_[static_cast<size_t>(field)].name);
  }
}

// ------------------------------------------------------------ current row

Row* Recordset::CurrentRow() const {
  CheckOpen();
  if (at_ == At::Deleted) err::Raise(err::RecordDeleted);
  if (at_ != At::Row || !current_) err::Raise(err::NoCurrentRecord);
  if (current_->deleted) err::Raise(err::RecordDeleted);
  return current_.get();
}

const Row& Recordset::Fresh(Row& row) const {
  if (type_ != RecordsetType::Snapshot) {
    const int64_t now = ReadVersion();
    if (row.fetchedAt == kAtLoad) row.fetchedAt = LoadVersion();
    if (row.fetchedAt != now) {
      Refetch(row);
      row.fetchedAt = now;
    }
  }
  return row;
}

bool Recordset::Refetch(Row& row) const {
  // By every rowid the row has; when a written field moved the row to
  // another partner in a join, by each table's rowid alone.
  std::vector<std::string> masks;
  std::string all;
  for (int64_t r : row.rids) all += r == kNoRid ? '0' : '1';
  if (all.find('1') == std::string::npos) return false;
  masks.push_back(all);
  if (std::count(all.begin(), all.end(), '1') > 1)
    for (size_t b = 0; b < all.size(); ++b)
      if (all[b] == '1') {
        std::string one(all.size(), '0');
        one[b] = '1';
        masks.push_back(one);
      }
  for (const std::string& mask : masks) {
    auto& slot = shape_->refetch[mask];
    if (!slot) {
      std::string where;
      for (size_t b = 0; b < mask.size(); ++b) {
        if (mask[b] != '1') continue;
        if (!where.empty()) where += " AND ";
        where += sqlite::QuoteName(shape_->bases[b].ridName) + " = :r" + std::to_string(b + 1) + "_";
      }
      slot = std::make_unique<sqlite::Statement>(core_->Conn(), "SELECT * FROM (" + sql_ + ") WHERE " + where);
    }
    sqlite::Statement& st = *slot;
    st.Reset();
    BindParameters(st);
    for (size_t b = 0; b < mask.size(); ++b)
      if (mask[b] == '1')
        st.BindInt64(st.ParameterIndex(":r" + std::to_string(b + 1) + "_"), row.rids[b]);
    if (!st.Step()) continue;
    for (size_t f = 0; f < fields_.size(); ++f) {
      int col = shape_->fieldColumn[f];
      row.values[f] = ReadColumn(st, col, shape_->columns[static_cast<size_t>(col)].type);
    }
    std::vector<int64_t> rids(shape_->bases.size());
    for (size_t b = 0; b < shape_->bases.size(); ++b)
      rids[b] = st.ColumnIsNull(shape_->bases[b].column) ? kNoRid : st.ColumnInt64(shape_->bases[b].column);
    bool single = !st.Step();
    st.Reset();
    if (!single && mask != all) continue;  // that table's row has several partners: not this one
    if (rids != row.rids) {
      row.rids = rids;
      rows_->byRidsValid = false;
    }
    return true;
  }
  return false;
}

size_t Recordset::IndexOf(const Row* row) const {
  auto& order = rows_->order;
  if (row->indexHint < order.size() && order[row->indexHint].get() == row) return row->indexHint;
  for (size_t i = 0; i < order.size(); ++i) order[i]->indexHint = i;
  if (row->indexHint < order.size() && order[row->indexHint].get() == row) return row->indexHint;
  err::Raise(err::RecordDeleted);
}

void Recordset::DropEdit() {
  editMode_ = EditMode::None;
  buffer_.clear();
  changed_.clear();
}

void Recordset::PlaceAt(size_t index) {
  auto& order = rows_->order;
  if (index >= order.size()) {
    at_ = At::Eof;
    current_.reset();
    return;
  }
  current_ = order[index];
  at_ = At::Row;
}

// ------------------------------------------------------------------ moves

void Recordset::MoveFirst() {
  CheckOpen();
  DropEdit();
  if (rows_->order.empty()) err::Raise(err::NoCurrentRecord);
  PlaceAt(0);
}

void Recordset::MoveLast() {
  CheckOpen();
  DropEdit();
  if (rows_->order.empty()) err::Raise(err::NoCurrentRecord);
  PlaceAt(rows_->order.size() - 1);
}

void Recordset::MoveNext() {
  CheckOpen();
  DropEdit();
  auto n = rows_->order.size();
  switch (at_) {
    case At::Eof: err::Raise(err::NoCurrentRecord);
    case At::Bof:
      if (n == 0) err::Raise(err::NoCurrentRecord);
      PlaceAt(0);
      break;
    case At::Deleted: PlaceAt(deletedIndex_); break;
    case At::Row: PlaceAt(IndexOf(current_.get()) + 1); break;
  }
}

void Recordset::MovePrevious() {
  CheckOpen();
  DropEdit();
  auto n = rows_->order.size();
  size_t i = 0;
  switch (at_) {
    case At::Bof: err::Raise(err::NoCurrentRecord);
    case At::Eof:
      if (n == 0) err::Raise(err::NoCurrentRecord);
      i = n;
      break;
    case At::Deleted: i = deletedIndex_; break;
    case At::Row: i = IndexOf(current_.get()); break;
  }
  if (i == 0) {
    at_ = At::Bof;
    current_.reset();
  } else {
    PlaceAt(i - 1);
  }
}

bool Recordset::Eof() const {
  CheckOpen();
  return at_ == At::Eof || rows_->order.empty();
}

bool Recordset::Bof() const {
  CheckOpen();
  return at_ == At::Bof || rows_->order.empty();
}

bool Recordset::HasCurrent() const {
  CheckOpen();
  return at_ == At::Row && current_ && !current_->deleted;
}

int32_t Recordset::RecordCount() const {
  CheckOpen();
  return static_cast<int32_t>(rows_->order.size());
}

int32_t Recordset::AbsolutePosition() const {
  CheckOpen();
  if (!HasCurrent()) return -1;
  return static_cast<int32_t>(IndexOf(current_.get()));
}

void Recordset::SetAbsolutePosition(int32_t position) {
  CheckOpen();
  if (position < 0 || static_cast<size_t>(position) >= rows_->order.size()) err::Raise(err::InvalidArgument);
  DropEdit();
  PlaceAt(static_cast<size_t>(position));
}

float Recordset::PercentPosition() const {
  CheckOpen();
  auto n = rows_->order.size();
  if (n == 0) return 0.0f;
  switch (at_) {
    case At::Bof: return 0.0f;
    case At::Eof: return 100.0f;
    case At::Deleted: return static_cast<float>(deletedIndex_) * 100.0f / static_cast<float>(n);
    case At::Row: break;
  }
  return static_cast<float>(IndexOf(current_.get())) * 100.0f / static_cast<float>(n);
}

void Recordset::SetPercentPosition(float percent) {
  CheckOpen();
  if (!(percent >= 0.0f && percent <= 100.0f)) err::Raise(err::InvalidArgument);
  auto n = rows_->order.size();
  if (n == 0) err::Raise(err::NoCurrentRecord);
  DropEdit();
  auto i = static_cast<size_t>(std::lround(percent / 100.0 * static_cast<double>(n)));
  PlaceAt(std::min(i, n - 1));
}

Bookmark Recordset::GetBookmark() const { return CurrentRow()->id; }

void Recordset::SetBookmark(Bookmark b) {
  CheckOpen();
  auto it = rows_->byId.find(b);
  if (it == rows_->byId.end() || it->second->deleted) err::Raise(kNotABookmark, "Not a valid bookmark.");
  DropEdit();
  current_ = it->second;
  at_ = At::Row;
}

Bookmark Recordset::LastModified() const {
  CheckOpen();
  if (lastModified_ < 0) err::Raise(err::NoCurrentRecord);
  return lastModified_;
}

void Recordset::Requery() {
  CheckOpen();
  DropEdit();
  Load();
}

std::unique_ptr<Recordset> Recordset::Clone() const {
  CheckOpen();
  std::unique_ptr<Recordset> c(new Recordset(core_, source_, sql_, type_, parameters_));
  c->shape_ = shape_;
  c->fields_ = fields_;
  c->rows_ = rows_;
  c->at_ = At::Bof;  // a copy has no current row until it is moved
  return c;
}

// ------------------------------------------------------------------- find

std::vector<size_t> Recordset::MatchingRows(std::string_view criterion) const {
  std::vector<size_t> out;
  if (IndexedMatches(criterion, out)) return out;
  std::vector<dialect::Token> translated = dialect::TranslateTokens(criterion);
  auto& c = core_->Conn();
  auto& order = rows_->order;
  auto fail = [&](const vb::RuntimeError& e) -> void {
    err::Raise(err::CriteriaSyntax, std::string(criterion) + ": " + e.Description());
  };
  if (!shape_->bases.empty()) {
    // Through the file, so that an index on the criterion's field is used.
    std::string cols;
    for (const auto& b : shape_->bases) cols += (cols.empty() ? "" : ", ") + sqlite::QuoteName(b.ridName);
    std::unique_ptr<sqlite::Statement> st;
    try {
      std::string alias = shape_->singleTable.empty() ? "" : " AS " + sqlite::QuoteName(shape_->singleTable);
      const Criterion where = WithParameters(std::move(translated));
      st = std::make_unique<sqlite::Statement>(
          c, "SELECT " + cols + " FROM (" + sql_ + ")" + alias + " WHERE (" + where.sql + ")",
          sqlite::Statement::Use::Reuse);
      BindLiterals(*st, where.literals);
      BindParameters(*st);
    } catch (const vb::RuntimeError& e) {
      fail(e);
    }
    if (!rows_->byRidsValid) {
      rows_->byRids.clear();
      for (auto& r : order) rows_->byRids[RidKey(r->rids)] = r.get();
      rows_->byRidsValid = true;
    }
    std::vector<int64_t> rids(shape_->bases.size());
    while (st->Step()) {
      for (size_t b = 0; b < rids.size(); ++b) rids[b] = st->ColumnIsNull(static_cast<int>(b)) ? kNoRid : st->ColumnInt64(static_cast<int>(b));
      auto it = rows_->byRids.find(RidKey(rids));
      if (it != rows_->byRids.end() && !it->second->deleted) out.push_back(IndexOf(it->second));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // No rowids (a grouped or distinct query): the criterion is tried on each
  // row's own values.
  std::string select;
  for (size_t f = 0; f < fields_.size(); ++f) {
    select += f ? ", ?" : "?";
    select += std::to_string(f + 1);
    if (fields_[f].type == FieldType::Text || fields_[f].type == FieldType::Memo) select += " COLLATE NOCASE";
    select += " AS " + sqlite::QuoteName(fields_[f].name);
  }
  const std::string cond = dialect::Join(translated);
  std::unique_ptr<sqlite::Statement> st;
  try {
    st = std::make_unique<sqlite::Statement>(c, "SELECT (" + cond + ") FROM (SELECT " + select + ")");
  } catch (const vb::RuntimeError& e) {
    fail(e);
  }
  for (size_t i = 0; i < order.size(); ++i) {
    st->Reset();
    for (size_t f = 0; f < fields_.size(); ++f) st->Bind(static_cast<int>(f + 1), order[i]->values[f]);
    if (st->Step() && !st->ColumnIsNull(0) && st->ColumnValue(0).ToDouble() != 0.0) out.push_back(i);
  }
  return out;
}

void Recordset::Find(std::string_view criterion, bool forward, bool fromEnd) {
  CheckOpen();
  DropEdit();
  noMatch_ = true;
  std::vector<size_t> hits = MatchingRows(criterion);
  auto n = static_cast<int64_t>(rows_->order.size());
  int64_t cur = -1;
  if (!fromEnd) {
    switch (at_) {
      case At::Bof: cur = -1; break;
      case At::Eof: cur = n; break;
      case At::Deleted: cur = static_cast<int64_t>(deletedIndex_) - (forward ? 1 : 0); break;
      case At::Row: cur = static_cast<int64_t>(IndexOf(current_.get())); break;
    }
  } else {
    cur = forward ? -1 : n;
  }
  if (forward) {
    auto it = std::upper_bound(hits.begin(), hits.end(), cur, [](int64_t v, size_t h) { return v < static_cast<int64_t>(h); });
    if (it == hits.end()) return;
    PlaceAt(*it);
  } else {
    auto it = std::lower_bound(hits.begin(), hits.end(), cur, [](size_t h, int64_t v) { return static_cast<int64_t>(h) < v; });
    if (it == hits.begin()) return;
    PlaceAt(*(it - 1));
  }
  noMatch_ = false;
}

void Recordset::FindFirst(std::string_view criterion) { Find(criterion, true, true); }
void Recordset::FindLast(std::string_view criterion) { Find(criterion, false, true); }
void Recordset::FindNext(std::string_view criterion) { Find(criterion, true, false); }
void Recordset::FindPrevious(std::string_view criterion) { Find(criterion, false, false); }

}  // namespace platform::db
