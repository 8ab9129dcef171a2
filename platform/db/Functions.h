#pragma once
// The old engine's built-in functions as SQLite functions: like() with the
// old wildcards (* ? # [..], letter case ignored) and vb_Left, vb_Mid, ...
// for the names the dialect translator renames (Dialect.h). None makes a
// value longer than the connection's SQLITE_LIMIT_LENGTH, and the work of
// each (bytes read, compared or made) is told to the connection's
// FunctionBudget, which may stop the statement inside a call.
#include <sqlite3.h>

#include <cstdint>
#include <functional>

namespace platform::db {

void RegisterFunctions(sqlite3* db);

// What the functions of a connection may still do on this thread (a
// StepLimit while it bounds the connection's statements): takes `units`
// (bytes read, compared or made) from the budget and answers false when the
// statement must stop, with its reason set for the failure.
using FunctionBudget = std::function<bool(int64_t units)>;

// Makes `budget` (null: none) the budget of db's functions on this thread.
void SetFunctionBudget(sqlite3* db, const FunctionBudget* budget);

}  // namespace platform::db
