#pragma once
// The old engine's built-in functions as SQLite functions: like() with the
// old wildcards (* ? # [..], letter case ignored) and vb_Left, vb_Mid, ...
// for the names the dialect translator renames (Dialect.h).
#include <sqlite3.h>

namespace platform::db {

void RegisterFunctions(sqlite3* db);

}  // namespace platform::db
