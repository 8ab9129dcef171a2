#include "platform/db/Sqlite.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/Errors.h"
#include "platform/db/LockWait.h"
#include "platform/vb/RuntimeError.h"

namespace platform::db::sqlite {

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The files an error about a file's state may concern: of a refused write the
// read-only ones, else every file of the connection (the main one first).
std::string FilesOf(sqlite3* db, int primary) {
  std::string all, readOnly;
  for (int i = 0;; ++i) {
    const char* schema = sqlite3_db_name(db, i);
    if (!schema) break;
    const char* file = sqlite3_db_filename(db, schema);
    if (!file || !*file) continue;
    std::string& list = primary == SQLITE_READONLY && sqlite3_db_readonly(db, schema) == 1 ? readOnly : all;
    list += (list.empty() ? "" : ", ") + std::string(file);
  }
  if (!readOnly.empty()) return readOnly;
  return all;
}

thread_local std::string interruptReason;
thread_local const std::atomic<bool>* lockWaitStop = nullptr;
// A second instance starting up holds a lock briefly.
std::atomic<int> lockWaitMs{5000};

// A failure to read a file another program holds a lock on.
bool IsLockFailure(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

}  // namespace

// A connection's wait for another program's lock, from the first time its
// busy handler ran in an activity to the activity's end.
struct LockState {
  sqlite3* db = nullptr;
  int activities = 0;
  bool waiting = false;  // the handler ran since the activity began
  bool shown = false;    // the thread's waiter runs the wait
  bool cancelled = false;
  std::chrono::steady_clock::time_point began;
  int64_t waitedMs = 0;
  LockWaiting what;
};

namespace {

thread_local LockWaiter* waiter = nullptr;
thread_local LockState* waitingIn = nullptr;  // inside the waiter's Wait
thread_local Activity* current = nullptr;

// The innermost activity of this thread on db.
const Activity* ActivityOn(sqlite3* db) {
  for (const Activity* a = current; a; a = a->Outer())
    if (a->State() && a->State()->db == db) return a;
  return nullptr;
}

// Whether another program keeps us from file now: a read from it (a
// pending or exclusive lock), or with write a write too (a reserved lock;
// not asked where our own connection writes the file already). Asked on a
// connection of its own that does not wait.
bool Held(const char* file, bool write) {
  sqlite3* probe = nullptr;
  const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  bool held = false;
  if (sqlite3_open_v2(file, &probe, flags, nullptr) == SQLITE_OK) {
    held = IsLockFailure(sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
    if (!held && write) {
      const int rc = sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      held = IsLockFailure(rc);
      if (rc == SQLITE_OK) sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  sqlite3_close_v2(probe);
  return held;
}

// The files of db that another program's lock keeps from a read (or a
// write) now, the main one first; "" when none does any more.
std::string HeldFiles(sqlite3* db, bool write) {
  std::string held;
  for (int i = 0;; ++i) {
    const char* schema = sqlite3_db_name(db, i);
    if (!schema) break;
    const char* file = sqlite3_db_filename(db, schema);
    if (!file || !*file) continue;
    if (Held(file, write && sqlite3_txn_state(db, schema) != SQLITE_TXN_WRITE))
      held += (held.empty() ? "" : ", ") + std::string(file);
  }
  return held;
}

// How long the activity on db waited, in words ("" when it did not).
std::string WaitWords(const Activity* a) {
  if (!a) return {};
  const LockState& s = *a->State();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(s.waitedMs) / 1000.0);
  return a->Doing() + " waited " + seconds + " s for it" + (s.cancelled ? ", then its wait was cancelled" : "");
}

// Another program holds a lock: waits of 1, 2 and 5 ms for a brief one,
// then of 10 ms, until the lock wait has passed or the thread is told to
// stop. The thread's waiter runs the longer waits, where it has one.
int OnBusy(void* p, int count) {
  auto* s = static_cast<LockState*>(p);
  const auto now = std::chrono::steady_clock::now();
  if (!s->waiting || (count == 0 && s->activities == 0)) {
    s->waiting = true;
    s->began = now;
  }
  if (lockWaitStop && lockWaitStop->load(std::memory_order_relaxed)) return 0;
  s->waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - s->began).count();
  const int longest = lockWaitMs.load(std::memory_order_relaxed);
  if (s->waitedMs >= longest) return 0;
  if (!waiter || count < 3) {
    sqlite3_sleep(count < 3 ? 1 << count : 10);
    return 1;
  }
  // A statement run inside the wait (a timer's) does not wait in turn.
  if (waitingIn) return 0;
  if (!s->shown) {
    const Activity* a = ActivityOn(s->db);
    s->what.write = a ? a->Writes() : true;
    s->what.doing = a ? a->Doing() : "a statement";
    const std::string held = HeldFiles(s->db, s->what.write);
    s->what.file = held.substr(0, held.find(", "));
    s->shown = true;
  }
  waitingIn = s;
  bool go = false;
  try {
    go = waiter->Wait(s->what, static_cast<int>(s->waitedMs), longest);
  } catch (...) {
    // Nothing may cross SQLite's frames: the wait ends.
  }
  waitingIn = nullptr;
  if (!go) s->cancelled = true;
  return go ? 1 : 0;
}

// The first word of sql in capitals, and where it ends.
std::string FirstWord(std::string_view sql, size_t& end) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  end = i;
  while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
  return Upper(sql.substr(i, end - i));
}

// The name that begins at or after `at` (blanks skipped): the last part of
// a qualified name, its quotes taken off.
std::string NameAt(std::string_view sql, size_t at) {
  std::string name;
  for (;;) {
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    if (at >= sql.size()) break;
    const char open = sql[at];
    const char close = open == '"' ? '"' : open == '[' ? ']' : open == '`' ? '`' : 0;
    name.clear();
    if (close) {
      for (++at; at < sql.size(); ++at) {
        if (sql[at] == close) {
          if (close != ']' && at + 1 < sql.size() && sql[at + 1] == close) {
            name += close;
            ++at;
            continue;
          }
          ++at;
          break;
        }
        name += sql[at];
      }
    } else {
      while (at < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[at])) || sql[at] == '_' ||
                                 static_cast<unsigned char>(sql[at]) >= 0x80))
        name += sql[at++];
    }
    if (at >= sql.size() || sql[at] != '.') break;
    ++at;
  }
  return name;
}

// Where the word (in capitals) first stands outside brackets, quotes and
// literals, just past it; npos when it does not.
size_t AfterWord(std::string_view sql, size_t from, const char* word) {
  const size_t n = std::strlen(word);
  int depth = 0;
  for (size_t i = from; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      for (++i; i < sql.size() && sql[i] != close; ++i) {
      }
      continue;
    }
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && i + n <= sql.size() && Upper(sql.substr(i, n)) == word &&
             (i == 0 || !std::isalnum(static_cast<unsigned char>(sql[i - 1]))) &&
             (i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n]))))
      return i + n;
  }
  return std::string_view::npos;
}

std::string Described(std::string_view sql) {
  size_t end = 0;
  const std::string first = FirstWord(sql, end);
  auto named = [&](const char* what, const char* after) {
    const size_t at = after ? AfterWord(sql, end, after) : end;
    const std::string name = at == std::string_view::npos ? std::string() : NameAt(sql, at);
    return name.empty() ? std::string(what) + " a table" : std::string(what) + " " + name;
  };
  if (first == "SELECT" || first == "WITH" || first == "VALUES") return named("reading", "FROM");
  if (first == "UPDATE") {
    const size_t at = AfterWord(sql, end, "OR");
    if (at != std::string_view::npos && at < end + 4) {
      size_t skip = 0;
      FirstWord(sql.substr(at), skip);
      end = at + skip;
    }
    return named("updating", nullptr);
  }
  if (first == "INSERT" || first == "REPLACE") return named("adding rows to", "INTO");
  if (first == "DELETE") return named("deleting rows of", "FROM");
  if (first == "COMMIT" || first == "END" || first == "RELEASE") return "committing changes";
  if (first == "BEGIN" || first == "SAVEPOINT") return "beginning a transaction";
  if (first == "ATTACH") return "attaching a file";
  std::string word = first;
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word.empty() ? "a statement" : "running " + word;
}

// Why the engine could not open a file that is there: a folder in its
// place, or rights this user lacks (the engine says only that it cannot
// open it). 0 when neither; then the file is taken as not found.
int32_t CannotOpenReason(const std::string& path, std::string& reason) {
  // A path that ends in its folder names no file at all.
  if (path.empty() || path.back() == '/') return 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) {
      reason = "permission denied on the folder of " + path;
      return vb::err::PermissionDenied;
    }
    return 0;
  }
  if (S_ISDIR(st.st_mode)) {
    reason = path + " is a folder, not a database file";
    return vb::err::PathFileAccessError;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return 0;
  }
  if (errno == EACCES || errno == EPERM) {
    reason = "this user may not read " + path;
    return vb::err::PermissionDenied;
  }
  reason = path + ": " + std::strerror(errno);
  return vb::err::PathFileAccessError;
}

bool ContainsNoCase(const char* text, const char* part) {
  return text && Upper(text).find(part) != std::string::npos;
}

void CountChange(void* log, int, const char* schema, const char* table, sqlite3_int64) {
  auto* changes = static_cast<ChangeLog*>(log);
  ++changes->hooked;
  ++changes->CounterOf(schema ? schema : "", table ? table : "");
}

// Moves `unattributed` when a statement or script changed rows the hook
// did not see, or failed (which may have rolled back what it saw).
class UnseenChanges {
 public:
  UnseenChanges(sqlite3* db, ChangeLog* log)
      : db_(db), log_(log), total_(sqlite3_total_changes64(db)), hooked_(log ? log->hooked : 0) {}
  void Done(bool ok) const {
    if (!log_) return;
    if (!ok || sqlite3_total_changes64(db_) - total_ > log_->hooked - hooked_) ++log_->unattributed;
  }

 private:
  sqlite3* db_;
  ChangeLog* log_;
  int64_t total_, hooked_;
};

}  // namespace

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int64_t& ChangeLog::CounterOf(std::string_view schema, std::string_view table) {
  std::string key = Upper(schema);
  key += '.';
  key += Upper(table);
  return byTable.try_emplace(std::move(key), 0).first->second;
}

void SetInterruptReason(std::string reason) { interruptReason = std::move(reason); }

void SetLockWaitMs(int milliseconds) { lockWaitMs.store(milliseconds); }

bool WritesByText(std::string_view sql) {
  size_t end = 0;
  const std::string first = FirstWord(sql, end);
  for (const char* word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "COMMIT", "END", "RELEASE", "CREATE", "DROP",
                           "ALTER", "VACUUM"})
    if (first == word) return true;
  // BEGIN IMMEDIATE or EXCLUSIVE takes the write lock at once.
  return first == "BEGIN" && AfterWord(sql, end, "DEFERRED") == std::string_view::npos &&
         (AfterWord(sql, end, "IMMEDIATE") != std::string_view::npos ||
          AfterWord(sql, end, "EXCLUSIVE") != std::string_view::npos);
}

Activity::Activity(LockState* state, const char* sql, bool write, const char* words)
    : state_(state), sql_(sql), write_(write), words_(words), outer_(current) {
  if (state_ && state_ == waitingIn) {
    // SQLite's connection is inside its busy handler: it takes no statement.
    const LockWaiting& w = state_->what;
    err::Raise(write ? err::Locked : err::ReadLocked,
               "another program holds a lock on " + (w.file.empty() ? std::string("the database") : w.file) + ", which " +
                   w.doing + " waits for; " + Doing() + " cannot run meanwhile");
  }
  if (state_ && state_->activities++ == 0) {
    state_->waiting = state_->shown = state_->cancelled = false;
    state_->waitedMs = 0;
  }
  current = this;
}

Activity::~Activity() {
  current = outer_;
  if (!state_ || --state_->activities > 0 || !state_->shown) return;
  state_->shown = false;
  if (waiter) waiter->Ended();
}

std::string Activity::Doing() const {
  if (words_) return words_;
  return Described(sql_ ? std::string_view(sql_) : std::string_view());
}

}  // namespace platform::db::sqlite

namespace platform::db {

LockWaiter* SetLockWaiter(LockWaiter* w) {
  LockWaiter* before = sqlite::waiter;
  sqlite::waiter = w;
  return before;
}

}  // namespace platform::db

namespace platform::db::sqlite {

const std::atomic<bool>* SetLockWaitStop(const std::atomic<bool>* stop) {
  const std::atomic<bool>* before = lockWaitStop;
  lockWaitStop = stop;
  return before;
}

namespace {

[[noreturn]] void Raise(sqlite3* db, int code, const std::string& context, const std::string* subject) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  int primary = code & 0xff;
  if (primary == SQLITE_INTERRUPT && !interruptReason.empty()) {
    msg = interruptReason;
    interruptReason.clear();
  }
  if (db && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY ||
             primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN)) {
    if (subject) {
      // The engine's text may name it already ("unable to open database: <file>").
      if (msg.find(*subject) == std::string::npos) msg += ": " + *subject;
    } else {
      const std::string files = FilesOf(db, primary);
      if (!files.empty()) msg += ": " + files;
    }
  }
  const Activity* activity = db ? ActivityOn(db) : nullptr;
  if (db && IsLockFailure(primary)) {
    // The files whose lock is held now, not every file of the connection.
    std::string files = subject ? *subject : HeldFiles(db, !activity || activity->Writes());
    if (files.empty()) files = FilesOf(db, primary);
    msg += ": another program holds a lock on " + (files.empty() ? std::string("the database") : files);
    if (activity && activity->State()->waiting) msg += "; " + WaitWords(activity);
  }
  if (primary == SQLITE_CANTOPEN && subject) {
    std::string reason;
    if (const int32_t why = CannotOpenReason(*subject, reason)) vb::Raise(why, vb::ErrorText(why) + " (" + reason + ")");
  }
  if (!context.empty()) msg += " [" + context + "]";
  int32_t number = err::Reserved;
  switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: number = err::DuplicateKey; break;
    case SQLITE_CONSTRAINT_NOTNULL: number = err::NullNotAllowed; break;
    default:
      if (primary == SQLITE_CONSTRAINT) number = err::ValidationRule;
      else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        number = activity && !activity->Writes() ? err::ReadLocked : err::Locked;
      else if (primary == SQLITE_CANTOPEN) number = err::FileNotFound;
      else if (primary == SQLITE_READONLY) number = err::ReadOnly;
      else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) number = err::UnrecognizedFormat;
      else if (Contains(msg, "no such table") || Contains(msg, "no such view")) number = err::InputTableNotFound;
      else if (Contains(msg, "no such column")) number = err::TooFewParameters;
      else if (Contains(msg, "syntax error") || Contains(msg, "incomplete input")) number = err::SyntaxError;
      break;
  }
  err::Raise(number, msg);
}

}  // namespace

void Fail(sqlite3* db, int code, const std::string& context) { Raise(db, code, context, nullptr); }

void RefuseEmptyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    err::Raise(err::UnrecognizedFormat,
               path + " is empty (0 bytes), so it holds none of its tables: it was cut off or never written");
}

void FailAbout(sqlite3* db, int code, const std::string& file) { Raise(db, code, {}, &file); }

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

sqlite3_stmt* StatementCache::Take(const std::string& sql) {
  auto it = byText_.find(sql);
  if (it == byText_.end()) return nullptr;
  sqlite3_stmt* st = it->second->second;
  kept_.erase(it->second);
  byText_.erase(it);
  return st;
}

void StatementCache::Give(const std::string& sql, sqlite3_stmt* st) {
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (capacity_ == 0 || byText_.count(sql)) {  // one kept a text is enough
    sqlite3_finalize(st);
    return;
  }
  kept_.emplace_front(sql, st);
  byText_[sql] = kept_.begin();
  if (kept_.size() > capacity_) {
    sqlite3_finalize(kept_.back().second);
    byText_.erase(kept_.back().first);
    kept_.pop_back();
  }
}

void StatementCache::Clear() {
  for (auto& [sql, st] : kept_) sqlite3_finalize(st);
  kept_.clear();
  byText_.clear();
}

Connection::Connection(const std::string& path, bool create)
    : path_(path), cache_(std::make_shared<StatementCache>(256)), changes_(std::make_shared<ChangeLog>()),
      locks_(std::make_shared<LockState>()) {
  if (!create) RefuseEmptyFile(path);
  // A connection serves the thread that opened it, so it needs no lock of its own.
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if ((rc & 0xff) == SQLITE_CANTOPEN) {
      std::string reason;
      if (const int32_t why = CannotOpenReason(path, reason)) vb::Raise(why, vb::ErrorText(why) + " (" + reason + ")");
    }
    err::Raise((rc & 0xff) == SQLITE_CANTOPEN ? err::FileNotFound : err::Reserved, msg + ": " + path);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process with the file open (a second instance starting up, for
  // one) may hold its lock briefly.
  locks_->db = db_;
  sqlite3_busy_handler(db_, OnBusy, locks_.get());
  // A plain file without a schema is not a database of ours; one whose
  // schema another program's lock keeps from us is no damaged one.
  char* errmsg = nullptr;
  std::string waited;
  {
    Activity opening(locks_.get(), nullptr, false, "opening it");
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &errmsg);
    if (locks_->waiting) waited = "; " + WaitWords(&opening);
  }
  if (rc != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db_);
    std::string msg = errmsg ? errmsg : "";
    sqlite3_free(errmsg);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (IsLockFailure(code))
      err::Raise(err::FileInUse, "another program holds a lock on " + path + ": " + msg + waited);
    err::Raise(err::UnrecognizedFormat, msg + ": " + path);
  }
  sqlite3_update_hook(db_, CountChange, changes_.get());
}

Connection::~Connection() {
  cache_->Clear();
  cache_.reset();  // statements still out are finalized by their owners
  if (db_) {
    sqlite3_update_hook(db_, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
}

void Connection::Exec(const std::string& sql) {
  // A rollback takes back changes the hook saw, as a write it did not.
  const bool rollback = sql.find("ROLLBACK") != std::string::npos;
  const UnseenChanges unseen(db_, changes_.get());
  const Activity doing(locks_.get(), sql.c_str(), WritesByText(sql));
  char* errmsg = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &errmsg);
  sqlite3_free(errmsg);
  unseen.Done(rc == SQLITE_OK && !rollback);
  if (rc != SQLITE_OK) Fail(db_, sqlite3_extended_errcode(db_));
}

ReadSet Connection::ReadsOf(const std::string& sql) const {
  std::vector<const int64_t*> counters;
  bool all = false;
  // A statement whose plan cannot be read depends on every table.
  try {
    Statement plan(*this, "EXPLAIN " + sql, Statement::Use::Reuse);
    std::vector<std::pair<int64_t, int64_t>> opened;  // (schema number, root page)
    while (plan.Step()) {
      const std::string op = plan.ColumnText(1);
      if (op == "OpenRead" || op == "OpenWrite" || op == "ReopenIdx") opened.emplace_back(plan.ColumnInt64(4), plan.ColumnInt64(3));
      else if (op == "VOpen") all = true;
    }
    std::sort(opened.begin(), opened.end());
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    for (const auto& [schemaNo, root] : opened) {
      const char* schema = sqlite3_db_name(db_, static_cast<int>(schemaNo));
      if (!schema || root <= 1) {
        all = true;
        break;
      }
      Statement name(*this, "SELECT tbl_name FROM " + QuoteName(schema) + ".sqlite_master WHERE rootpage = ?1",
                     Statement::Use::Reuse);
      name.BindInt64(1, root);
      if (!name.Step()) {
        all = true;
        break;
      }
      counters.push_back(&changes_->CounterOf(schema, name.ColumnText(0)));
    }
  } catch (const std::runtime_error&) {
    all = true;
  }
  if (all) counters.assign(1, &changes_->hooked);
  std::sort(counters.begin(), counters.end());
  counters.erase(std::unique(counters.begin(), counters.end()), counters.end());
  return ReadSet(changes_, std::move(counters));
}

Statement::Statement(const Connection& c, const std::string& sql, Use use) : db_(c.Handle()) {
  if (use == Use::Reuse) {
    sql_ = sql;
    cache_ = c.Cache();
    st_ = c.Cache()->Take(sql);
  }
  if (!st_) {
    // Reading the schema may wait for another program's lock.
    const Activity preparing(c, sql.c_str(), WritesByText(sql));
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                use == Use::Reuse ? SQLITE_PREPARE_PERSISTENT : 0, &st_, nullptr);
    if (rc != SQLITE_OK) Fail(db_, sqlite3_extended_errcode(db_));
    if (!st_) err::Raise(err::SyntaxError, "empty statement");
  }
  Watch(c);
}

Statement::Statement(const Connection& c, sqlite3_stmt* prepared) : db_(c.Handle()), st_(prepared) { Watch(c); }

void Statement::Watch(const Connection& c) {
  changes_ = c.Log();
  locks_ = c.Locks();
  // A rollback takes back changes the hook saw, as a write it did not.
  const bool readOnly = sqlite3_stmt_readonly(st_);
  rollsBack_ = readOnly && ContainsNoCase(sqlite3_sql(st_), "ROLLBACK");
  writes_ = !readOnly || rollsBack_;
  // SQLite counts a COMMIT or RELEASE as reading only: it writes the file.
  commits_ = readOnly && WritesByText(sqlite3_sql(st_));
}

Statement::~Statement() {
  if (auto cache = cache_.lock()) cache->Give(sql_, st_);
  else sqlite3_finalize(st_);
}

void Statement::BindInt64(int index, int64_t v) { sqlite3_bind_int64(st_, index, v); }
void Statement::BindNull(int index) { sqlite3_bind_null(st_, index); }

void Statement::Bind(int index, const vb::Value& v) {
  switch (v.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: sqlite3_bind_null(st_, index); break;
    case vb::VarType::Boolean: sqlite3_bind_int(st_, index, v.Get<bool>() ? -1 : 0); break;
    case vb::VarType::Byte: sqlite3_bind_int(st_, index, v.Get<vb::Byte>()); break;
    case vb::VarType::Integer: sqlite3_bind_int(st_, index, v.Get<vb::Integer>()); break;
    case vb::VarType::Long: sqlite3_bind_int(st_, index, v.Get<vb::Long>()); break;
    case vb::VarType::Single: sqlite3_bind_double(st_, index, v.Get<vb::Single>()); break;
    case vb::VarType::Double: sqlite3_bind_double(st_, index, v.Get<double>()); break;
    case vb::VarType::Date: sqlite3_bind_double(st_, index, v.Get<vb::Date>().serial); break;
    case vb::VarType::String: {
      const std::string& s = v.Get<std::string>();
      sqlite3_bind_text(st_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: err::Raise(err::ConversionError);
  }
}

bool Statement::Step() {
  const UnseenChanges unseen(db_, writes_ ? changes_.get() : nullptr);
  const Activity doing(locks_.get(), sqlite3_sql(st_), (writes_ && !rollsBack_) || commits_);
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    unseen.Done(!rollsBack_);
    return rc == SQLITE_ROW;
  }
  // A failure may have rolled back what the hook saw, whatever the statement.
  if (changes_) ++changes_->unattributed;
  int ext = sqlite3_extended_errcode(db_);
  sqlite3_reset(st_);
  Fail(db_, ext);
}

void Statement::Reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

std::string Statement::ColumnName(int i) const {
  const char* n = sqlite3_column_name(st_, i);
  return n ? n : "";
}

std::string Statement::ColumnText(int i) const {
  const unsigned char* t = sqlite3_column_text(st_, i);
  int n = sqlite3_column_bytes(st_, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

vb::Value Statement::ColumnValue(int i) const {
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return vb::Value::Null();
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(st_, i);
      if (v >= INT16_MIN && v <= INT16_MAX) return vb::Value(static_cast<vb::Integer>(v));
      if (v >= INT32_MIN && v <= INT32_MAX) return vb::Value(static_cast<vb::Long>(v));
      return vb::Value(static_cast<double>(v));
    }
    case SQLITE_FLOAT: return vb::Value(sqlite3_column_double(st_, i));
    default: return vb::Value(ColumnText(i));
  }
}

}  // namespace platform::db::sqlite
