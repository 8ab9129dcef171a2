#pragma once
// A thin RAII layer over the SQLite C API: one connection, prepared
// statements with bound parameters. Everything above it speaks vb::Value.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vb/Value.h"

namespace platform::db::sqlite {

// Prepared statements kept, by their text, for the next statement of the
// same text: a row written or found again costs no new parse. The least
// recently used go when the cache is full.
class StatementCache {
 public:
  explicit StatementCache(size_t capacity) : capacity_(capacity) {}
  ~StatementCache() { Clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A kept statement of this text (its owner now), or null.
  sqlite3_stmt* Take(const std::string& sql);
  // Keeps a statement that is done with (reset, bindings cleared).
  void Give(const std::string& sql, sqlite3_stmt* st);
  void Clear();
  size_t Size() const { return kept_.size(); }

 private:
  using Entry = std::pair<std::string, sqlite3_stmt*>;
  size_t capacity_;
  std::list<Entry> kept_;  // most recently given first
  std::unordered_map<std::string, std::list<Entry>::iterator> byText_;
};

// Row changes a connection made, counted by table as SQLite makes them (its
// update hook), so that rows read from some tables stay good while others
// are written. What the hook cannot pin on a table (a DELETE without WHERE
// empties a table without visiting its rows, rows of WITHOUT ROWID tables,
// a rollback, a failed statement) moves `unattributed`, which stands for a
// change to every table.
struct ChangeLog {
  // Counters by "SCHEMA.TABLE" (names ignore letter case); a node's address stays.
  std::unordered_map<std::string, int64_t> byTable;
  int64_t hooked = 0;        // every change the hook saw
  int64_t unattributed = 0;  // every change it could not pin on a table
  int64_t& CounterOf(std::string_view schema, std::string_view table);
};

// What the rows of a statement depend on: the counters of the tables it
// reads. Its version moves with every change to one of them.
class ReadSet {
 public:
  ReadSet() = default;
  ReadSet(std::shared_ptr<ChangeLog> log, std::vector<const int64_t*> counters)
      : log_(std::move(log)), counters_(std::move(counters)) {}
  int64_t Version() const {
    int64_t v = log_->unattributed;
    for (const int64_t* c : counters_) v += *c;
    return v;
  }

 private:
  std::shared_ptr<ChangeLog> log_;
  std::vector<const int64_t*> counters_;
};

// What stopped the statement that this thread's next SQLITE_INTERRUPT
// failure reports (a step limit); that failure takes it as its text.
void SetInterruptReason(std::string reason);

// Makes `stop` (null: none) end this thread's waits for a lock another
// program holds, once set by another thread; answers the one it replaces.
const std::atomic<bool>* SetLockWaitStop(const std::atomic<bool>* stop);
// How long a connection waits for such a lock before it fails (5000 ms).
void SetLockWaitMs(int milliseconds);

// A connection's waits for another program's lock (internal to Sqlite.cpp).
struct LockState;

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
  // The tables `sql` reads (every b-tree its program opens, views and
  // sub-queries included); all of them where one cannot be named.
  ReadSet ReadsOf(const std::string& sql) const;
  const std::shared_ptr<ChangeLog>& Log() const { return changes_; }
  // Statements of this connection kept for reuse; they go before the
  // connection closes.
  const std::shared_ptr<StatementCache>& Cache() const { return cache_; }
  const std::shared_ptr<LockState>& Locks() const { return locks_; }

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
  std::shared_ptr<StatementCache> cache_;
  std::shared_ptr<ChangeLog> changes_;
  std::shared_ptr<LockState> locks_;
};

// While it lives, what this thread does on a connection (a statement's
// text, or in words): what a wait for another program's lock shows and what
// its failure says. The statements, Exec and the open have one each; a
// call straight into SQLite that may wait makes its own. One begun on a
// connection that waits for a lock inside that wait fails at once, locked.
class Activity {
 public:
  Activity(const Connection& c, const char* sql, bool write, const char* words = nullptr)
      : Activity(c.Locks().get(), sql, write, words) {}
  Activity(LockState* state, const char* sql, bool write, const char* words = nullptr);
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  LockState* State() const { return state_; }
  bool Writes() const { return write_; }
  // What waits, in words: "reading MemMapEditQ", "updating MemMapEdit".
  std::string Doing() const;
  Activity* Outer() const { return outer_; }

 private:
  LockState* state_;
  const char* sql_;
  bool write_;
  const char* words_;
  Activity* outer_;
};

// Whether a statement of this text writes (or commits what was written).
bool WritesByText(std::string_view sql);

// A statement of one connection. A reused one comes from the connection's
// cache and goes back to it; it is only for statements whose columns are not
// read before the first step (a kept statement learns of a schema change
// when it steps). A statement may outlive its connection.
class Statement {
 public:
  enum class Use { Once, Reuse };
  Statement(const Connection& c, const std::string& sql, Use use = Use::Once);
  // Takes over a statement of c that the caller prepared (used once).
  Statement(const Connection& c, sqlite3_stmt* prepared);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* Handle() const { return st_; }
  void Bind(int index, const vb::Value& v);  // 1-based, as SQLite counts
  void BindInt64(int index, int64_t v);
  void BindNull(int index);
  // The index of a named parameter; 0 when the statement has none of that name.
  int ParameterIndex(const std::string& name) const { return sqlite3_bind_parameter_index(st_, name.c_str()); }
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
  std::string sql_;
  std::weak_ptr<StatementCache> cache_;
  std::shared_ptr<ChangeLog> changes_;
  std::shared_ptr<LockState> locks_;
  bool writes_ = false;  // may change rows (or take changes back)
  bool commits_ = false;  // writes what a transaction changed
  bool rollsBack_ = false;
  void Watch(const Connection& c);
};

// Raises the engine failure of `code` as a vb::RuntimeError with the
// matching old error number and the engine's own text.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& context = {});
// The same for a failure that concerns one file the connection does not hold
// (an ATTACH that failed): that file is named, not the connection's own.
[[noreturn]] void FailAbout(sqlite3* db, int code, const std::string& file);

// Raises 3343 naming a file of no bytes: SQLite would take it for an empty
// database, but every file of ours holds tables, so it was cut off.
void RefuseEmptyFile(const std::string& path);

// The text with ASCII letters made capitals, for names that ignore letter case.
std::string Upper(std::string_view s);

// "name" with embedded quotes doubled, for names built into SQL.
std::string QuoteName(std::string_view name);

}  // namespace platform::db::sqlite
