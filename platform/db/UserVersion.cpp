#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Sqlite.h"

namespace platform::db {

int32_t UserVersion(const std::string& file) {
  sqlite::Connection c(file, false);
  sqlite::Statement st(c, "PRAGMA user_version");
  if (!st.Step()) err::Raise(err::Reserved, "no user_version in " + file);
  return static_cast<int32_t>(st.ColumnInt64(0));
}

}  // namespace platform::db
