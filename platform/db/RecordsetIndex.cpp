// Finds by an equality on text fields ("Key = 'A1Type'", "Key = 'x' AND
// txtValue = 'y'") look the value up in a map over the recordset's rows
// instead of running a statement per find: a module's settings are looked
// up by key hundreds of times while a window opens.
//
// A field's map is read from the file in one pass and kept while the
// connection's change and rollback counts stand where they stood; rows
// written through this recordset (or a clone) keep it up to date. Keys are
// folded as the column's collation compares them; a criterion of any other
// form, or on a field whose collation is not one of SQLite's own, goes the
// statement's way.
//
// A recordset without rowids (a grouped or distinct query) cannot be
// written through, so its map is made once from the values it holds, its
// texts compared without letter case as its statement compares them.
#include <algorithm>
#include <cctype>

#include "platform/db/Core.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetImpl.h"

namespace platform::db {

namespace {

std::string Fold(Collation collation, std::string text) {
  switch (collation) {
    case Collation::NoCase:
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      break;
    case Collation::RTrim:
      while (!text.empty() && text.back() == ' ') text.pop_back();
      break;
    case Collation::Binary:
      break;
  }
  return text;
}

bool CollationOf(const char* name, Collation& out) {
  std::string n = name ? name : "BINARY";
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n == "BINARY") out = Collation::Binary;
  else if (n == "NOCASE") out = Collation::NoCase;
  else if (n == "RTRIM") out = Collation::RTrim;
  else return false;
  return true;
}

struct Equality {
  std::string field;
  std::string value;
};

// The criterion as field = 'text' terms joined by AND; false for any other form.
bool Equalities(std::string_view criterion, std::vector<Equality>& out) {
  std::vector<dialect::Token> tokens;
  for (dialect::Token& t : dialect::TranslateTokens(criterion))
    if (t.kind != dialect::Tok::Space) tokens.push_back(std::move(t));
  size_t i = 0;
  for (;;) {
    if (i + 3 > tokens.size()) return false;
    const dialect::Token& name = tokens[i];
    const dialect::Token& op = tokens[i + 1];
    const dialect::Token& lit = tokens[i + 2];
    if ((name.kind != dialect::Tok::Word && name.kind != dialect::Tok::Name) || op.kind != dialect::Tok::Op ||
        op.text != "=" || lit.kind != dialect::Tok::String || lit.text.size() < 2 || lit.text.front() != '\'' ||
        lit.text.back() != '\'')
      return false;
    Equality e;
    e.field = name.text;
    const std::string inner = lit.text.substr(1, lit.text.size() - 2);
    for (size_t k = 0; k < inner.size(); ++k) {
      e.value += inner[k];
      if (inner[k] == '\'' && k + 1 < inner.size() && inner[k + 1] == '\'') ++k;
    }
    out.push_back(std::move(e));
    i += 3;
    if (i == tokens.size()) return true;
    if (!tokens[i].Is("AND")) return false;
    ++i;
  }
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool Recordset::IndexedField(int field, Collation& collation) const {
  if (field < 0 || shape_->bases.empty()) return false;
  const FieldInfo& f = fields_[static_cast<size_t>(field)];
  if ((f.type != FieldType::Text && f.type != FieldType::Memo) || f.sourceField.empty()) return false;
  const auto& col = shape_->columns[static_cast<size_t>(shape_->fieldColumn[static_cast<size_t>(field)])];
  if (col.base < 0) return false;
  for (const auto& b : shape_->bases)
    if (b.ambiguous) return false;
  const auto& base = shape_->bases[static_cast<size_t>(col.base)];
  const char *type = nullptr, *coll = nullptr;
  int notNull = 0, pk = 0, autoinc = 0;
  if (sqlite3_table_column_metadata(core_->Conn().Handle(), base.schema.c_str(), base.table.c_str(),
                                    f.sourceField.c_str(), &type, &coll, &notNull, &pk, &autoinc) != SQLITE_OK)
    return false;
  return CollationOf(coll, collation);
}

RowIndex* Recordset::IndexOfField(int field) const {
  auto& c = core_->Conn();
  RowStore& store = *rows_;
  if (shape_->bases.empty()) return IndexOfHeldValues(field);
  if (store.indexedChanges != ReadVersion()) {
    store.indexes.clear();
    store.indexedChanges = ReadVersion();
  }
  auto found = store.indexes.find(field);
  if (found != store.indexes.end()) return found->second.get();
  Collation collation = Collation::Binary;
  if (!IndexedField(field, collation)) {
    store.indexes[field] = nullptr;
    return nullptr;
  }
  if (!store.byRidsValid) {
    store.byRids.clear();
    for (auto& r : store.order) store.byRids[RidKey(r->rids)] = r.get();
    store.byRidsValid = true;
  }
  auto index = std::make_unique<RowIndex>();
  index->collation = collation;
  // What the file holds now, for the rows of this recordset.
  sqlite::Statement st(c, sql_, sqlite::Statement::Use::Reuse);
  BindParameters(st);
  const int column = shape_->fieldColumn[static_cast<size_t>(field)];
  std::vector<int64_t> rids(shape_->bases.size());
  while (st.Step()) {
    if (sqlite3_column_type(st.Handle(), column) != SQLITE_TEXT) continue;
    for (size_t b = 0; b < rids.size(); ++b) {
      const int rc = shape_->bases[b].column;
      rids[b] = st.ColumnIsNull(rc) ? kNoRid : st.ColumnInt64(rc);
    }
    auto it = store.byRids.find(RidKey(rids));
    if (it == store.byRids.end() || it->second->deleted) continue;
    index->Add(it->second, Fold(collation, st.ColumnText(column)));
  }
  st.Reset();
  RowIndex* out = index.get();
  store.indexes[field] = std::move(index);
  return out;
}

RowIndex* Recordset::IndexOfHeldValues(int field) const {
  RowStore& store = *rows_;
  auto found = store.indexes.find(field);
  if (found != store.indexes.end()) return found->second.get();
  const FieldInfo& f = fields_[static_cast<size_t>(field)];
  if (f.type != FieldType::Text && f.type != FieldType::Memo) {
    store.indexes[field] = nullptr;
    return nullptr;
  }
  // The statement's way compares these rows' texts without letter case.
  auto index = std::make_unique<RowIndex>();
  index->collation = Collation::NoCase;
  for (auto& r : store.order) {
    const vb::Value& v = r->values[static_cast<size_t>(field)];
    if (!r->deleted && v.IsString()) index->Add(r.get(), Fold(Collation::NoCase, v.ToString()));
  }
  RowIndex* out = index.get();
  store.indexes[field] = std::move(index);
  return out;
}

bool Recordset::IndexedMatches(std::string_view criterion, std::vector<size_t>& out) const {
  std::vector<Equality> terms;
  if (!Equalities(criterion, terms)) return false;
  const bool held = shape_->bases.empty();
  std::vector<std::pair<RowIndex*, std::string>> lookups;
  for (const Equality& e : terms) {
    const int field = FieldIndex(e.field);
    if (field < 0) return false;
    // Without rowids the statement names each field by its name alone.
    if (held && !SameName(fields_[static_cast<size_t>(field)].name, e.field)) return false;
    RowIndex* index = IndexOfField(field);
    if (!index) return false;
    lookups.emplace_back(index, Fold(index->collation, e.value));
  }
  const std::vector<Row*>* first = lookups.front().first->Rows(lookups.front().second);
  if (first)
    for (Row* row : *first) {
      bool all = !row->deleted;
      for (size_t k = 1; k < lookups.size() && all; ++k) all = lookups[k].first->Holds(row, lookups[k].second);
      if (all) out.push_back(IndexOf(row));
    }
  std::sort(out.begin(), out.end());
  return true;
}

// ------------------------------------------------------------- RowStore

void RowIndex::Add(Row* row, std::string key) {
  rows[key].push_back(row);
  keyOf[row] = std::move(key);
}

void RowIndex::Remove(Row* row) {
  auto k = keyOf.find(row);
  if (k == keyOf.end()) return;
  auto bucket = rows.find(k->second);
  if (bucket != rows.end()) {
    auto& list = bucket->second;
    list.erase(std::remove(list.begin(), list.end(), row), list.end());
    if (list.empty()) rows.erase(bucket);
  }
  keyOf.erase(k);
}

const std::vector<Row*>* RowIndex::Rows(const std::string& key) const {
  auto it = rows.find(key);
  return it == rows.end() ? nullptr : &it->second;
}

bool RowIndex::Holds(Row* row, const std::string& key) const {
  auto it = keyOf.find(row);
  return it != keyOf.end() && it->second == key;
}

void Recordset::IndexWritten(Row* row, bool removed, int64_t changesBefore, int64_t statements) const {
  RowStore& store = *rows_;
  if (store.indexes.empty()) return;
  // Only a write that changed what it wrote and nothing else keeps the maps.
  const bool current = store.indexedChanges == changesBefore && ReadVersion() == changesBefore + statements;
  if (!current) {
    store.indexes.clear();
    return;
  }
  for (auto& [field, index] : store.indexes) {
    if (!index) continue;
    index->Remove(row);
    if (removed) continue;
    const vb::Value& v = row->values[static_cast<size_t>(field)];
    if (v.IsString()) index->Add(row, Fold(index->collation, v.ToString()));
  }
  store.indexedChanges = ReadVersion();
}

int64_t Recordset::ReadVersion() const {
  if (!shape_->reads) shape_->reads = core_->Conn().ReadsOf(sql_);
  return shape_->reads->Version();
}

int64_t Recordset::LoadVersion() const {
  RowStore& store = *rows_;
  if (store.loadVersion == kAtLoad) {
    const auto& c = core_->Conn();
    // Changes made between the load and now may have touched these rows.
    const bool untouched = c.TotalChanges() == store.loadedTotal && c.Log()->unattributed == store.loadedUnattributed;
    store.loadVersion = untouched ? ReadVersion() : kStale;
  }
  return store.loadVersion;
}

}  // namespace platform::db
