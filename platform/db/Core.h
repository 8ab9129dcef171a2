#pragma once
// State that a database shares with its recordsets (internal to platform/db).
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Dialect.h"
#include "platform/db/Functions.h"
#include "platform/db/Sqlite.h"

namespace platform::db {

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct DatabaseCore {
  std::unique_ptr<sqlite::Connection> conn;
  bool open = true;
  // Stored queries made into views: name -> number of their hidden rowid columns.
  std::map<std::string, int, NoCase> views;
  // Attached files: path -> schema alias.
  std::map<std::string, std::string> aliases;
  int nextAlias = 0;
  // Counts each attach and detach; the views were made when it stood at
  // viewsMadeAt. A view's rowid columns depend only on which files are
  // attached, so views made since the last change need no remaking.
  int attachments = 0;
  int viewsMadeAt = -1;
  // Files attached inside a transaction, their safety level not yet set.
  std::vector<std::string> unsettled;
  // What a StepLimit changed and puts back, and the budget it gives the
  // connection's functions.
  struct Limited {
    int sqlLength = 0;
    int patternLength = 0;
    const std::atomic<bool>* lockWaitStop = nullptr;
    FunctionBudget budget;
  } limited;

  sqlite::Connection& Conn() const;
};

// Prefix of the hidden columns that carry a base table's rowid: in a
// recordset's statement, and inside the views made of stored queries.
inline constexpr const char* kRidPrefix = "__rid_";
inline constexpr const char* kViewRidPrefix = "__vrid_";

// The name that the n-th (1-based) parameter mark of a statement takes in
// the SQL handed to SQLite: named, so that the marks keep their values
// inside the statements a recordset builds around its own.
inline std::string ParameterName(size_t n) { return ":p" + std::to_string(n) + "_"; }

// Adds the hidden rowid columns to a translated SELECT when its rows map to
// base rows; returns the SQL unchanged otherwise. The statement prepared to
// try the rowids is handed out through `prepared` when asked for (and the
// SQL has them), so that the recordset need not prepare it a second time.
std::string WithRowids(const DatabaseCore& core, const std::vector<dialect::Token>& translated,
                       const char* prefix = kRidPrefix, int* ridCount = nullptr,
                       std::unique_ptr<sqlite::Statement>* prepared = nullptr);

}  // namespace platform::db
