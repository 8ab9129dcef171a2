#pragma once
// A thin RAII layer over the SQLite C API: one connection, prepared
// statements with bound parameters. Everything above it speaks vb::Value.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vb/Value.h"

namespace platform::db::sqlite {

class Connection {
 public:
  // Opens (creating when `create`) the file read and write.
  Connection(const std::string& path, bool create);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }
  // Runs statements that take no parameters and return no rows.
  void Exec(const std::string& sql);
  // Number of rows changed by every statement since the connection opened.
  int64_t TotalChanges() const { return sqlite3_total_changes64(db_); }
  int64_t LastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }
  std::string ErrorMessage() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

class Statement {
 public:
  Statement(const Connection& c, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* Handle() const { return st_; }
  void Bind(int index, const vb::Value& v);  // 1-based, as SQLite counts
  void BindInt64(int index, int64_t v);
  void BindNull(int index);
  // True while a row is available.
  bool Step();
  void Reset();
  int ColumnCount() const { return sqlite3_column_count(st_); }
  std::string ColumnName(int i) const;
  int64_t ColumnInt64(int i) const { return sqlite3_column_int64(st_, i); }
  bool ColumnIsNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
  std::string ColumnText(int i) const;
  // The stored value as the closest Value (no declared type applied).
  vb::Value ColumnValue(int i) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Raises the engine failure of `code` as a vb::RuntimeError with the
// matching old error number and the engine's own text.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& context = {});

// "name" with embedded quotes doubled, for names built into SQL.
std::string QuoteName(std::string_view name);

}  // namespace platform::db::sqlite
