#pragma once
// Workspace and database of the old data-access objects, on SQLite.
//
// A front database attaches other files: table `AttachedTable` (Name,
// Connect) lists each attached table and its connect string
// ";DATABASE=<path>"; opening attaches every file that exists, RefreshLink
// attaches a new one. Stored queries are the rows of table `StoredQuery`
// (Name, SqlText) in the old dialect; they become TEMP views when the
// database opens, so that they can join tables of both files.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Recordset.h"

namespace platform::db {

// Execute options.
constexpr int dbFailOnError = 128;

struct TableDef {
  std::string name;
  std::string connect;  // "" for a table of this file
};

class Workspace;
class RowReader;

class Database {
 public:
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Name() const;  // the file's path
  Workspace* ParentWorkspace() const { return workspace_; }

  // Runs an action statement in the old dialect. Without dbFailOnError,
  // rows that break a constraint are skipped, as the old engine did; with
  // it the statement fails whole and nothing of it is applied.
  void Execute(std::string_view sql, int options = 0);
  // The same with `?` marks (outside literals) bound to parameters, in order
  // (3001 when the counts differ); the values never become SQL text.
  void Execute(std::string_view sql, const std::vector<vb::Value>& parameters, int options = 0);
  int32_t RecordsAffected() const { return recordsAffected_; }

  // source: a table name, a stored query name or an SQL text.
  std::unique_ptr<Recordset> OpenRecordset(std::string_view source,
                                           RecordsetType type = RecordsetType::Dynaset);
  // An SQL text in the old dialect whose `?` marks (outside its literals)
  // stand for the values of parameters, in order. The values are bound to
  // every statement the recordset runs (its rows, a requery, a find, a row
  // read again) and never become SQL text. A count of marks other than the
  // count of values raises 3001.
  std::unique_ptr<Recordset> OpenRecordset(std::string_view sql, std::vector<vb::Value> parameters,
                                           RecordsetType type = RecordsetType::Dynaset);

  // The rows of a SELECT in the old dialect, read once from first to last
  // and held by nobody (RowReader).
  std::unique_ptr<RowReader> ReadRows(std::string_view sql);

  // True when sql (old dialect) is one SELECT statement that SQLite's own
  // read-only test passes; else False with why saying what it is. Nothing
  // runs either way.
  bool IsReadOnlySelect(std::string_view sql, std::string* why = nullptr) const;

  std::vector<TableDef> TableDefs() const;
  // Points the attached table `name` at the file of `connect`
  // (";DATABASE=<path>") and checks that it is there (3024 missing file,
  // 3011 no such table in it). The new connect string is kept.
  void RefreshLink(std::string_view name, std::string_view connect);
  // Detaches the files that no attached table names any more and gives the
  // files attached meanwhile their safety level. RefreshLink does so itself,
  // but inside a transaction SQLite allows neither: a batch of relinks in
  // one transaction calls this after its commit.
  void SettleLinks();
  std::vector<std::string> QueryDefs() const;

  void Close();

 private:
  friend class Workspace;
  friend class StepLimit;
  Database(Workspace* ws, const std::string& path);
  void AttachFiles();
  void CreateViews();
  std::string AliasFor(const std::string& file);
  std::shared_ptr<DatabaseCore> core_;
  Workspace* workspace_;
  std::string path_;
  int32_t recordsAffected_ = 0;
};

// A query's rows read once, first to last, one at a time: for a list of
// many rows that only shows them, which a recordset would hold whole with
// what it needs to write and find. Values are typed as a recordset's fields
// are; names are the fields' names.
class RowReader {
 public:
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  int FieldIndex(std::string_view name) const;  // letter case ignored; -1 when absent
  // To the next row (the first at the first call); false after the last.
  bool Next();
  // A field of the current row.
  vb::Value Get(int index) const;

 private:
  friend class Database;
  RowReader(std::shared_ptr<DatabaseCore> core, const std::string& sql);
  std::shared_ptr<DatabaseCore> core_;
  std::unique_ptr<sqlite::Statement> st_;
  std::vector<FieldInfo> fields_;
  bool stepped_ = false, started_ = false, onRow_ = false;
};

// Bounds the statements of `db` while it lives: once they have run `steps`
// steps of SQLite's virtual machine, the one running stops (error 3000, "the
// statement ran past its limit of <steps> steps and was stopped"), and no text
// or binary value may grow past `maxLength` bytes. With `maxTempBytes` the
// heap SQLite holds may grow by at most that much while it lives ("... of <n>
// bytes of temporary storage ..."): connections keep their temporary data in
// memory, so sorts and distinct sets are bounded too. `stop`, when set by
// another thread, stops the running statement at its next check ("the
// statement was stopped"). For statements a user types, which a recursive
// query could make endless or as large as the memory or the disk.
class StepLimit {
 public:
  StepLimit(Database& db, int64_t steps, int maxLength, int64_t maxTempBytes = 0,
            const std::atomic<bool>* stop = nullptr);
  ~StepLimit();
  StepLimit(const StepLimit&) = delete;
  StepLimit& operator=(const StepLimit&) = delete;
  bool Reached() const { return reached_; }

 private:
  // Small enough that one check comes within a few rows of wide values.
  static constexpr int kStepsPerCall = 100;
  static int Progress(void* self);
  int Stop(std::string reason);
  std::shared_ptr<DatabaseCore> core_;
  int64_t left_;
  int64_t steps_;
  int oldLength_;
  int64_t maxTemp_;
  long long heapAtStart_ = 0;  // as sqlite3_status64 gives it
  const std::atomic<bool>* stop_;
  bool reached_ = false;
};

class Workspace {
 public:
  explicit Workspace(std::string name = "VYR", std::string user = "VYR");
  ~Workspace();
  const std::string& Name() const { return name_; }
  const std::string& UserName() const { return user_; }

  // Opens a database file shared, read and write (3024 when it is missing).
  std::unique_ptr<Database> OpenDatabase(const std::string& path);

  // One transaction over every database open in this workspace; nested
  // calls nest (3034 for a commit or rollback without a transaction).
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  int TransactionDepth() const { return depth_; }

  void Close();

 private:
  friend class Database;
  std::string name_, user_;
  std::vector<Database*> open_;
  int depth_ = 0;
};

// A batch of writes in one transaction of `ws` (none when ws is null), so
// that each row written is no journal commit of its own. It only ever
// commits: what was written stays, whatever ends the batch. Commit() ends it
// early and raises what the commit raised; the destructor commits what is
// still open and swallows a failure. Batches nest (savepoints); a batch
// also commits what code inside it left open above its own level.
class WriteBatch {
 public:
  explicit WriteBatch(Workspace* ws);
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  void Commit();

 private:
  Workspace* ws_;
  int outer_ = 0;  // the depth around the batch
};

// Compacts `source` into the new file `target` (3204 when it exists).
void CompactDatabase(const std::string& source, const std::string& target);
// Puts `from` in the place of `to` in one step (rename).
void ReplaceFile(const std::string& from, const std::string& to);

// The file named by a connect string ";DATABASE=<path>" ("" when none).
std::string ConnectFile(std::string_view connect);

// The number a database file keeps in its header for its maker (SQLite's
// user_version, 0 unless set); raises as opening the file does.
int32_t UserVersion(const std::string& file);

}  // namespace platform::db
