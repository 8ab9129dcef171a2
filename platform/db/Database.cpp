#include "platform/db/Database.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/db/Core.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/Functions.h"
#include "platform/db/LockWait.h"
#include "platform/vb/RuntimeError.h"

namespace platform::db {

namespace fs = std::filesystem;
using dialect::Tok;
using dialect::Token;

namespace {

using sqlite::Upper;

// Bytes a function reads, compares or makes for one step of the statement.
constexpr int64_t kUnitsPerStep = 16;
// The longest LIKE or GLOB pattern a bounded statement may use: a match
// costs the text's length times this and goes one call deeper at each "*".
constexpr int kLikePatternLength = 2000;

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Whether `path` is there. A path this user may not look at (a folder on
// its way without the right to search it) is named with that reason rather
// than taken as missing: it may be there.
bool Exists(const std::string& path) {
  std::error_code ec;
  const bool there = fs::exists(path, ec);
  if (ec) {
    const int32_t number =
        ec == std::errc::permission_denied ? vb::err::PermissionDenied : vb::err::PathFileAccessError;
    vb::Raise(number, vb::ErrorText(number) + " (" + path + ": " + ec.message() + ")");
  }
  return there;
}

bool HasTable(const sqlite::Connection& c, const std::string& schema, const std::string& table) {
  sqlite::Statement st(c, "SELECT 1 FROM " + sqlite::QuoteName(schema) +
                              ".sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
  st.Bind(1, vb::Value(table));
  return st.Step();
}

// A source that names one table or query: a bare word or a [bracketed] name.
bool SingleName(const std::string& source, std::string& name) {
  std::string s = Trim(source);
  if (s.size() > 2 && s.front() == '[' && s.back() == ']') {
    name = s.substr(1, s.size() - 2);
    return name.find(']') == std::string::npos;
  }
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80)) return false;
  name = s;
  return true;
}

// The literal values of a SELECT's conditions (WHERE, ON, HAVING) as named
// parameters after the statement's own, so that opens that differ only in
// the values they look for share one prepared statement. The select list,
// ORDER BY, GROUP BY and LIMIT keep their literals: there a literal may name
// a column or a count. Left as written where a literal might not be a plain
// value (a blob's X'..', a number beyond a Long or not plain decimal). A
// statement of more literals than kMostLiteralParameters (a long IN list)
// keeps the rest: binding each by its name costs the count of names.
constexpr size_t kMostLiteralParameters = 999;
void LiteralsAsParameters(std::vector<Token>& tokens, std::vector<vb::Value>& parameters) {
  bool condition = false;
  for (size_t i = 0; i < tokens.size() && parameters.size() < kMostLiteralParameters; ++i) {
    Token& t = tokens[i];
    if (t.kind == Tok::Word) {
      if (t.Is("WHERE") || t.Is("ON") || t.Is("HAVING")) condition = true;
      else if (t.Is("SELECT") || t.Is("FROM") || t.Is("ORDER") || t.Is("GROUP") || t.Is("LIMIT") ||
               t.Is("UNION") || t.Is("EXCEPT") || t.Is("INTERSECT"))
        condition = false;
      continue;
    }
    if (!condition || (i > 0 && tokens[i - 1].kind == Tok::Word)) continue;
    vb::Value value;
    if (t.kind == Tok::String && t.text.size() >= 2 && t.text.front() == '\'' && t.text.back() == '\'') {
      std::string text;
      for (size_t k = 1; k + 1 < t.text.size(); ++k) {
        text += t.text[k];
        if (t.text[k] == '\'' && k + 2 < t.text.size() && t.text[k + 1] == '\'') ++k;
      }
      value = vb::Value(std::move(text));
    } else if (t.kind == Tok::Number && !t.text.empty() &&
               t.text.find_first_not_of("0123456789") == std::string::npos && t.text.size() <= 9) {
      value = vb::Value(static_cast<vb::Long>(std::stol(t.text)));
    } else {
      continue;
    }
    parameters.push_back(std::move(value));
    t = {Tok::Word, " " + ParameterName(parameters.size()) + " "};  // apart from a word written against it
  }
}

}  // namespace

bool NoCase::operator()(const std::string& a, const std::string& b) const { return Upper(a) < Upper(b); }

sqlite::Connection& DatabaseCore::Conn() const {
  if (!open || !conn) err::Raise(err::ObjectClosed);
  return *conn;
}

std::string WithRowids(const DatabaseCore& core, const std::vector<Token>& translated, const char* prefix,
                       int* ridCount, std::unique_ptr<sqlite::Statement>* prepared) {
  if (ridCount) *ridCount = 0;
  std::string plain = dialect::Join(translated);
  dialect::SelectShape shape = dialect::AnalyzeSelect(translated);
  if (!shape.isSelect || !shape.plain || shape.tables.empty()) return plain;
  std::string extra;
  int k = 0;
  for (const auto& ref : shape.tables) {
    std::string alias = sqlite::QuoteName(ref.alias);
    auto v = core.views.find(ref.name);
    if (v != core.views.end()) {
      for (int j = 0; j < v->second; ++j)
        extra += alias + "." + sqlite::QuoteName(kViewRidPrefix + std::to_string(j)) + " AS " +
                 sqlite::QuoteName(prefix + std::to_string(k++)) + ", ";
    } else {
      extra += alias + ".rowid AS " + sqlite::QuoteName(prefix + std::to_string(k++)) + ", ";
    }
  }
  std::vector<Token> t(translated.begin(), translated.begin() + static_cast<long>(shape.afterSelect));
  t.push_back({Tok::Word, " " + extra});
  t.insert(t.end(), translated.begin() + static_cast<long>(shape.afterSelect), translated.end());
  std::string sql = dialect::Join(t);
  // A name that is no rowid table (a view of someone else's, a function
  // result) leaves the statement as it was: read only.
  if (prepared) {
    // Kept by text: the next open of this statement prepares nothing.
    try {
      *prepared = std::make_unique<sqlite::Statement>(core.Conn(), sql, sqlite::Statement::Use::Reuse);
    } catch (const vb::RuntimeError&) {
      return plain;
    }
  } else {
    sqlite3_stmt* probe = nullptr;
    const sqlite::Activity preparing(core.Conn(), sql.c_str(), false);
    const int rc = sqlite3_prepare_v2(core.Conn().Handle(), sql.c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK || !probe) return plain;
  }
  if (ridCount) *ridCount = k;
  return sql;
}

std::string ConnectFile(std::string_view connect) {
  std::string c(connect);
  std::string up = Upper(c);
  size_t at = up.find("DATABASE=");
  if (at == std::string::npos) return {};
  size_t start = at + 9;
  size_t end = c.find(';', start);
  return Trim(c.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// ---------------------------------------------------------------- Database

Database::Database(Workspace* ws, const std::string& path)
    : core_(std::make_shared<DatabaseCore>()), workspace_(ws), path_(path) {
  if (!Exists(path)) err::Raise(err::FileNotFound, path);
  core_->conn = std::make_unique<sqlite::Connection>(path, false);
  sqlite3* h = core_->conn->Handle();
  // Double quotes name things; a misspelt name must not become a text.
  sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  RegisterFunctions(h);
  // Fewer syncs per Update; a crash of the program still loses nothing
  // committed (the rollback journal stays, so no files beside the database).
  core_->conn->Exec("PRAGMA synchronous=NORMAL");
  // Sorts, distinct sets and TEMP views stay in memory, where StepLimit can
  // bound them, instead of in files that a typed statement could grow until
  // the disk is full. Set before the views: a change later would drop them.
  core_->conn->Exec("PRAGMA temp_store=MEMORY");
  AttachFiles();
  CreateViews();
}

Database::~Database() { Close(); }

StepLimit::StepLimit(Database& db, int64_t steps, int maxLength, int64_t maxTempBytes, const std::atomic<bool>* stop)
    : core_(db.core_), left_(steps), steps_(steps), maxTemp_(maxTempBytes), stop_(stop) {
  sqlite3* h = core_->Conn().Handle();
  oldLength_ = sqlite3_limit(h, SQLITE_LIMIT_LENGTH, maxLength);
  // The statement's text too, so that its preparation is bounded.
  DatabaseCore::Limited& limited = core_->limited;
  limited.sqlLength = sqlite3_limit(h, SQLITE_LIMIT_SQL_LENGTH, maxLength);
  limited.patternLength = sqlite3_limit(h, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kLikePatternLength);
  if (maxTemp_ > 0) {
    sqlite3_int64 high = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &heapAtStart_, &high, 0);
  }
  sqlite3_progress_handler(h, kStepsPerCall, &StepLimit::Progress, this);
  // The functions' work counts as steps, and they obey the stop inside a call.
  limited.budget = [this](int64_t units) {
    left_ -= units / kUnitsPerStep - kStepsPerCall;
    return Progress(this) == 0;
  };
  SetFunctionBudget(h, &limited.budget);
  // So does a wait for another program's lock; without a flag of its own
  // the wait stops as it did before.
  limited.lockWaitStop = sqlite::SetLockWaitStop(stop);
  if (!stop) sqlite::SetLockWaitStop(limited.lockWaitStop);
}

StepLimit::~StepLimit() {
  DatabaseCore::Limited& limited = core_->limited;
  sqlite::SetLockWaitStop(limited.lockWaitStop);
  if (!core_->conn) return;
  sqlite3* h = core_->conn->Handle();
  SetFunctionBudget(h, nullptr);
  limited.budget = nullptr;
  sqlite3_progress_handler(h, 0, nullptr, nullptr);
  sqlite3_limit(h, SQLITE_LIMIT_LENGTH, oldLength_);
  sqlite3_limit(h, SQLITE_LIMIT_SQL_LENGTH, limited.sqlLength);
  sqlite3_limit(h, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, limited.patternLength);
  sqlite::SetInterruptReason({});
}

void SetLockWait(int milliseconds) { sqlite::SetLockWaitMs(milliseconds); }

LockWaitStop::LockWaitStop(const std::atomic<bool>* stop) : before_(sqlite::SetLockWaitStop(stop)) {}

LockWaitStop::~LockWaitStop() { sqlite::SetLockWaitStop(before_); }

int StepLimit::Stop(std::string reason) {
  if (!reached_) sqlite::SetInterruptReason(std::move(reason));
  reached_ = true;
  return 1;
}

int StepLimit::Progress(void* self) {
  auto* limit = static_cast<StepLimit*>(self);
  if (limit->reached_) return 1;
  if (limit->stop_ && limit->stop_->load(std::memory_order_relaxed)) return limit->Stop("the statement was stopped");
  limit->left_ -= kStepsPerCall;
  if (limit->left_ <= 0)
    return limit->Stop("the statement ran past its limit of " + std::to_string(limit->steps_) +
                       " steps and was stopped");
  if (limit->maxTemp_ > 0) {
    // The heap counts the whole process: what else runs meanwhile takes
    // from the statement's share, never adds to it.
    sqlite3_int64 used = 0, high = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &high, 0);
    if (used - limit->heapAtStart_ > limit->maxTemp_)
      return limit->Stop("the statement ran past its limit of " + std::to_string(limit->maxTemp_) +
                         " bytes of temporary storage and was stopped");
  }
  return 0;
}

const std::string& Database::Name() const { return path_; }

void Database::Close() {
  if (!core_->open) return;
  core_->open = false;
  // Closed inside a transaction (the program shut down during a batch of
  // writes): what was written stays, as it would without the transaction.
  if (!sqlite3_get_autocommit(core_->conn->Handle())) {
    try {
      core_->conn->Exec("COMMIT");
    } catch (...) {
    }
  }
  core_->conn.reset();
  if (workspace_) {
    auto& v = workspace_->open_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    workspace_ = nullptr;
  }
}

std::string Database::AliasFor(const std::string& file) {
  auto it = core_->aliases.find(file);
  if (it != core_->aliases.end()) return it->second;
  sqlite::RefuseEmptyFile(file);
  std::string alias = "link" + std::to_string(core_->nextAlias++);
  sqlite::Statement st(core_->Conn(), "ATTACH DATABASE ?1 AS " + alias);
  st.Bind(1, vb::Value(file));
  // A file that fails here is not among the connection's own: the failure
  // names it, so that the user restores or deletes the right one.
  const std::string attaching = "attaching " + file;
  const sqlite::Activity doing(core_->Conn(), nullptr, false, attaching.c_str());
  if (const int rc = sqlite3_step(st.Handle()); rc != SQLITE_DONE && rc != SQLITE_ROW) {
    sqlite3* h = core_->Conn().Handle();
    const int code = sqlite3_extended_errcode(h);
    sqlite3_reset(st.Handle());
    sqlite::FailAbout(h, code, file);
  }
  ++core_->attachments;
  // SQLite changes a file's safety level only outside a transaction: a file
  // attached inside one gets it from SettleLinks once that is over.
  if (sqlite3_get_autocommit(core_->Conn().Handle())) {
    core_->Conn().Exec("PRAGMA " + alias + ".synchronous=NORMAL");
  } else {
    core_->unsettled.push_back(alias);
  }
  core_->aliases[file] = alias;
  return alias;
}

namespace {

// An attached file's path: relative paths are relative to the front file.
std::string ResolveFile(const sqlite::Connection& c, const std::string& file) {
  fs::path p(file);
  if (p.is_relative()) p = fs::path(c.Path()).parent_path() / p;
  return p.lexically_normal().string();
}

}  // namespace

void Database::AttachFiles() {
  auto& c = core_->Conn();
  if (!HasTable(c, "main", "AttachedTable")) return;
  sqlite::Statement st(c, "SELECT Connect FROM main.AttachedTable");
  std::set<std::string> files;
  while (st.Step()) {
    std::string f = ConnectFile(st.ColumnText(0));
    if (!f.empty()) files.insert(ResolveFile(c, f));
  }
  // A missing file is found again by RefreshLink; the old engine opened
  // attached files only when they were used. So is one that cannot be
  // opened or looked at (a copied folder's link to the original's file,
  // which this user may not read).
  for (const auto& f : files) {
    std::error_code unseen;
    if (!fs::exists(f, unseen)) continue;
    try {
      AliasFor(f);
    } catch (const vb::RuntimeError& e) {
      if (e.Number() != err::FileNotFound && e.Number() != vb::err::PermissionDenied &&
          e.Number() != vb::err::PathFileAccessError)
        throw;
    }
  }
}

void Database::CreateViews() {
  auto& c = core_->Conn();
  if (!HasTable(c, "main", "StoredQuery")) return;
  std::map<std::string, std::string, NoCase> texts;
  {
    sqlite::Statement st(c, "SELECT Name, SqlText FROM main.StoredQuery");
    while (st.Step()) texts[st.ColumnText(0)] = st.ColumnText(1);
  }
  std::set<std::string, NoCase> busy;
  std::function<void(const std::string&)> ensure = [&](const std::string& name) {
    if (core_->views.count(name) || busy.count(name)) return;
    busy.insert(name);
    std::vector<Token> tokens = dialect::TranslateTokens(texts[name]);
    // Queries that this one reads must exist (with their rowid columns) first.
    for (const auto& ref : dialect::AnalyzeSelect(tokens).tables)
      if (texts.count(ref.name)) ensure(ref.name);
    int rids = 0;
    std::string sql = WithRowids(*core_, tokens, kViewRidPrefix, &rids);
    std::string head = "CREATE TEMP VIEW " + sqlite::QuoteName(name) + " AS ";
    try {
      c.Exec(head + sql);
    } catch (const vb::RuntimeError&) {
      // A query that does not translate stays out; opening it reports 3078.
      rids = 0;
    }
    core_->views[name] = rids;
  };
  for (const auto& [name, text] : texts) ensure(name);
  core_->viewsMadeAt = core_->attachments;
}

void Database::Execute(std::string_view sql, int options) {
  std::vector<Token> t = dialect::TranslateTokens(sql);
  if (!(options & dbFailOnError)) {
    // The old engine skipped the rows that broke a rule and went on.
    for (auto& tok : t) {
      if (tok.kind == Tok::Space) continue;
      if (tok.Is("INSERT") || tok.Is("UPDATE")) tok.text += " OR IGNORE";
      break;
    }
  }
  auto& c = core_->Conn();
  sqlite::Statement st(c, dialect::Join(t));
  if (sqlite3_stmt_readonly(st.Handle())) err::Raise(err::InvalidArgument, "Cannot execute a select query.");
  st.Step();
  recordsAffected_ = c.Changes();
}

void Database::Execute(std::string_view sql, const std::vector<vb::Value>& parameters, int options) {
  std::vector<Token> t = dialect::TranslateTokens(sql);
  size_t marks = 0;
  bool first = true;
  for (Token& tok : t) {
    if (tok.kind == Tok::Space) continue;
    if (first && !(options & dbFailOnError) && (tok.Is("INSERT") || tok.Is("UPDATE"))) tok.text += " OR IGNORE";
    first = false;
    if (tok.kind == Tok::Op && tok.text == "?") tok = {Tok::Word, " " + ParameterName(++marks) + " "};
  }
  if (marks != parameters.size())
    err::Raise(err::InvalidArgument, "the statement has " + std::to_string(marks) + " parameter marks for " +
                                          std::to_string(parameters.size()) + " values");
  auto& c = core_->Conn();
  sqlite::Statement st(c, dialect::Join(t));
  if (sqlite3_stmt_readonly(st.Handle())) err::Raise(err::InvalidArgument, "Cannot execute a select query.");
  for (size_t i = 0; i < parameters.size(); ++i)
    if (const int index = st.ParameterIndex(ParameterName(i + 1))) st.Bind(index, parameters[i]);
  st.Step();
  recordsAffected_ = c.Changes();
}

bool Database::IsReadOnlySelect(std::string_view sql, std::string* why) const {
  auto say = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  std::vector<Token> t = dialect::TranslateTokens(sql);
  auto first = std::find_if(t.begin(), t.end(), [](const Token& tok) { return tok.kind != Tok::Space; });
  if (first == t.end() || !first->Is("SELECT")) return say("The statement must begin with SELECT.");
  const std::string text = dialect::Join(t);
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  const sqlite::Activity preparing(core_->Conn(), text.c_str(), false);
  const int rc = sqlite3_prepare_v2(core_->Conn().Handle(), text.c_str(), static_cast<int>(text.size()), &st, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    if (why) *why = sqlite3_errmsg(core_->Conn().Handle());
    return false;
  }
  const bool readOnly = sqlite3_stmt_readonly(st) != 0;
  sqlite3_finalize(st);
  for (; tail != nullptr && *tail != '\0'; ++tail)
    if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) return say("Only one statement may be given.");
  if (!readOnly) return say("The statement would change the database.");
  return true;
}

std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view source, RecordsetType type) {
  auto& c = core_->Conn();
  std::string src(source);
  std::string name;
  std::vector<Token> tokens;
  if (SingleName(src, name)) {
    bool found = core_->views.count(name) > 0;
    if (!found) {
      sqlite::Statement st(c, "SELECT 1 FROM pragma_database_list d WHERE EXISTS (SELECT 1 FROM pragma_table_list t "
                              "WHERE t.schema = d.name AND t.name = ?1 COLLATE NOCASE)");
      st.Bind(1, vb::Value(name));
      found = st.Step();
    }
    if (!found) err::Raise(err::InputTableNotFound, "'" + name + "'");
    tokens = {{Tok::Word, "SELECT"}, {Tok::Space, " "}, {Tok::Op, "*"}, {Tok::Space, " "},
              {Tok::Word, "FROM"}, {Tok::Space, " "}, {Tok::Name, name}};
  } else {
    if (type == RecordsetType::Table) err::Raise(err::InvalidArgument, "a table recordset needs a table name");
    tokens = dialect::TranslateTokens(src);
  }
  std::vector<vb::Value> literals;
  LiteralsAsParameters(tokens, literals);
  // Snapshots keep the rowids too: Find uses them to reach rows by index.
  std::unique_ptr<sqlite::Statement> prepared;
  std::string sql = WithRowids(*core_, tokens, kRidPrefix, nullptr, &prepared);
  std::unique_ptr<Recordset> rs(new Recordset(core_, src, std::move(sql), type, std::move(literals)));
  rs->prepared_ = std::move(prepared);
  rs->Load();
  return rs;
}

std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view sql, std::vector<vb::Value> parameters,
                                                   RecordsetType type) {
  core_->Conn();
  if (type == RecordsetType::Table) err::Raise(err::InvalidArgument, "a table recordset needs a table name");
  std::vector<Token> tokens = dialect::TranslateTokens(sql);
  size_t marks = 0;
  for (Token& t : tokens) {
    if (t.kind != Tok::Op || t.text != "?") continue;
    // Apart from a word written against the mark.
    t = {Tok::Word, " " + ParameterName(++marks) + " "};
  }
  if (marks != parameters.size())
    err::Raise(err::InvalidArgument, "the statement has " + std::to_string(marks) + " parameter marks for " +
                                          std::to_string(parameters.size()) + " values");
  LiteralsAsParameters(tokens, parameters);
  std::unique_ptr<sqlite::Statement> prepared;
  std::string translated = WithRowids(*core_, tokens, kRidPrefix, nullptr, &prepared);
  std::unique_ptr<Recordset> rs(new Recordset(core_, std::string(sql), std::move(translated), type, std::move(parameters)));
  rs->prepared_ = std::move(prepared);
  rs->Load();
  return rs;
}

std::vector<TableDef> Database::TableDefs() const {
  auto& c = core_->Conn();
  std::vector<TableDef> out;
  sqlite::Statement st(c, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                          "AND name NOT IN ('AttachedTable', 'StoredQuery') ORDER BY rowid");
  while (st.Step()) out.push_back({st.ColumnText(0), ""});
  if (HasTable(c, "main", "AttachedTable")) {
    sqlite::Statement at(c, "SELECT Name, Connect FROM main.AttachedTable ORDER BY rowid");
    while (at.Step()) out.push_back({at.ColumnText(0), at.ColumnText(1)});
  }
  return out;
}

void Database::RefreshLink(std::string_view name, std::string_view connect) {
  auto& c = core_->Conn();
  std::string table(name);
  std::string file = ConnectFile(connect);
  if (file.empty()) err::Raise(err::InvalidArgument, "connect string without DATABASE=: " + std::string(connect));
  std::string path = ResolveFile(c, file);
  if (!Exists(path)) err::Raise(err::FileNotFound, "'" + file + "'");
  std::string alias = AliasFor(path);
  if (!HasTable(c, alias, table)) err::Raise(err::ObjectNotFound, "'" + table + "' in '" + file + "'");
  // A link that already reads so writes nothing: rewriting the same text
  // would still journal and sync the file, at every start.
  sqlite::Statement up(c, "UPDATE main.AttachedTable SET Connect = ?1 WHERE Name = ?2 COLLATE NOCASE "
                          "AND Connect IS NOT ?1 COLLATE BINARY");
  up.Bind(1, vb::Value(std::string(connect)));
  up.Bind(2, vb::Value(table));
  up.Step();
  // Views made while the table was missing carry no rowids: make them again
  // once the attached files changed.
  if (core_->viewsMadeAt != core_->attachments) {
    for (const auto& [view, rids] : core_->views) c.Exec("DROP VIEW IF EXISTS temp." + sqlite::QuoteName(view));
    core_->views.clear();
    CreateViews();
  }
  SettleLinks();
}

void Database::SettleLinks() {
  auto& c = core_->Conn();
  if (!sqlite3_get_autocommit(c.Handle())) return;
  for (const std::string& alias : core_->unsettled)
    if (std::any_of(core_->aliases.begin(), core_->aliases.end(), [&](const auto& a) { return a.second == alias; }))
      c.Exec("PRAGMA " + alias + ".synchronous=NORMAL");
  core_->unsettled.clear();
  std::set<std::string> used;
  sqlite::Statement st(c, "SELECT Connect FROM main.AttachedTable");
  while (st.Step()) used.insert(ResolveFile(c, ConnectFile(st.ColumnText(0))));
  for (auto it = core_->aliases.begin(); it != core_->aliases.end();) {
    if (!used.count(it->first)) {
      c.Exec("DETACH DATABASE " + it->second);
      it = core_->aliases.erase(it);
      ++core_->attachments;
    } else {
      ++it;
    }
  }
}

std::vector<std::string> Database::QueryDefs() const {
  std::vector<std::string> out;
  for (const auto& [name, rids] : core_->views) out.push_back(name);
  return out;
}

// --------------------------------------------------------------- Workspace

Workspace::Workspace(std::string name, std::string user) : name_(std::move(name)), user_(std::move(user)) {}

Workspace::~Workspace() { Close(); }

void Workspace::Close() {
  for (Database* d : open_) d->workspace_ = nullptr;
  open_.clear();
  depth_ = 0;
}

std::unique_ptr<Database> Workspace::OpenDatabase(const std::string& path) {
  std::unique_ptr<Database> db(new Database(this, path));
  open_.push_back(db.get());
  // A database opened inside a transaction joins it.
  for (int level = 1; level <= depth_; ++level)
    db->core_->Conn().Exec(level == 1 ? "BEGIN" : "SAVEPOINT trans" + std::to_string(level));
  return db;
}

void Workspace::BeginTrans() {
  ++depth_;
  for (Database* d : open_) d->core_->Conn().Exec(depth_ == 1 ? "BEGIN" : "SAVEPOINT trans" + std::to_string(depth_));
}

void Workspace::CommitTrans() {
  if (depth_ == 0) err::Raise(3034, "commit without a transaction");
  for (Database* d : open_) d->core_->Conn().Exec(depth_ == 1 ? "COMMIT" : "RELEASE trans" + std::to_string(depth_));
  --depth_;
}

void Workspace::Rollback() {
  if (depth_ == 0) err::Raise(3034, "rollback without a transaction");
  for (Database* d : open_) {
    std::string sp = "trans" + std::to_string(depth_);
    d->core_->Conn().Exec(depth_ == 1 ? "ROLLBACK" : "ROLLBACK TO " + sp + "; RELEASE " + sp);
  }
  --depth_;
}

// ------------------------------------------------------------- WriteBatch

WriteBatch::WriteBatch(Workspace* ws) : ws_(ws) {
  if (!ws_) return;
  outer_ = ws_->TransactionDepth();
  ws_->BeginTrans();
}

void WriteBatch::Commit() {
  if (!ws_) return;
  // Not ours to commit when code inside closed our level itself.
  while (ws_->TransactionDepth() > outer_) ws_->CommitTrans();
  ws_ = nullptr;
}

WriteBatch::~WriteBatch() {
  try {
    Commit();
  } catch (...) {
    ws_ = nullptr;
  }
}

// -------------------------------------------------------------- Compaction

void CompactDatabase(const std::string& source, const std::string& target) {
  if (Exists(target)) err::Raise(3204, "Database already exists: '" + target + "'");
  if (!Exists(source)) err::Raise(err::FileNotFound, "'" + source + "'");
  sqlite::Connection c(source, false);
  sqlite::Statement st(c, "VACUUM INTO ?1");
  st.Bind(1, vb::Value(target));
  st.Step();
}

void ReplaceFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  // A journal left beside the old file would be replayed into the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(to + suffix, ec);
  fs::rename(from, to, ec);
  if (ec) vb::Raise(vb::err::PermissionDenied, "cannot rename '" + from + "' to '" + to + "': " + ec.message());
}

}  // namespace platform::db
