// Fuzz target: any text as the search dialog's statement. The check lets
// through only one SELECT that writes nothing; what it lets through runs
// bounded (steps, value size, rows and bytes held) and fails, if at all,
// with a run-time error. A finding is a crash, another exception, a change
// of the database file, or a recordset past the bounds.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/editors/SeekSql.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  Target() {
    std::string tmpl = (fs::temp_directory_path() / "vyr-seek-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    dir = tmpl;
    const std::string path = (dir / "VyrEdit.db").string();
    if (sqlite3_open(path.c_str(), &watch) != SQLITE_OK) abort();
    const char* schema =
        "CREATE TABLE T (a TEXT COLLATE NOCASE, b LONG, c DOUBLE, d LONGTEXT);"
        "INSERT INTO T VALUES ('Pump', 1, 1.5, 'x'), (NULL, -32768, -0.0, NULL), ('x''y', 2147483647, 1e300, 'zz');"
        "CREATE TABLE U (a TEXT, b LONG);"
        "INSERT INTO U VALUES ('Pump', 7), ('Fan', 8);";
    if (sqlite3_exec(watch, schema, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
    version = DataVersion();
    db = ws.OpenDatabase(path);
  }
  ~Target() {
    db.reset();
    sqlite3_close(watch);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Changes when another connection has written the file.
  int64_t DataVersion() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(watch, "PRAGMA data_version", -1, &st, nullptr) != SQLITE_OK) abort();
    if (sqlite3_step(st) != SQLITE_ROW) abort();
    const int64_t v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }
  fs::path dir;
  sqlite3* watch = nullptr;
  int64_t version = 0;
  platform::db::Workspace ws;
  std::unique_ptr<platform::db::Database> db;
};

// The statement as typed, once alone and once as the base of a search with
// a filter on the first field, as the dialog builds it.
void Search(Target& t, const std::string& base, bool filtered) {
  const vyr::editors::SeekTexts names{"a", "b", ""};
  const vyr::editors::SeekTexts filters{filtered ? "u" : "", "", ""};
  const vyr::editors::SeekQuery query = vyr::editors::SeekStatement(base, names, filters, "");
  std::string why;
  if (!vyr::editors::SeekStatementAllowed(*t.db, query.sql, why)) return;
  try {
    const auto rs = vyr::editors::OpenSeekRecordset(*t.db, query);
    if (rs->RecordCount() > vyr::editors::kSeekMaxRows) abort();
  } catch (const vb::RuntimeError&) {
    // Refused by SQLite or stopped at a bound: the dialog shows it.
  }
  if (t.DataVersion() != t.version) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target target;
  const std::string input(reinterpret_cast<const char*>(data), size);
  Search(target, input, false);
  Search(target, input, true);
  return 0;
}
