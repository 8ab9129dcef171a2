// vyr_makedb OUT.db FILE.sql...
// Builds one shipped database from SQL files, run in the order given, into
// a new file that replaces OUT.db only when every file ran. Checks that the
// columns use the declared type names the database layer knows, and that
// text columns compare without letter case.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Word(const std::string& declared) {
  std::string d = Upper(declared);
  return d.substr(0, d.find_first_of(" ("));
}

const std::set<std::string> kTypes = {"BOOLEAN", "BIT",    "BYTE",     "INTEGER", "LONG", "SINGLE",
                                      "DOUBLE",  "TEXT",   "LONGTEXT", "MEMO",    "DATETIME", "BLOB"};
const std::set<std::string> kTextTypes = {"TEXT", "LONGTEXT", "MEMO"};

// Problems with the columns of every table: errors stop the build, notes are shown.
int CheckColumns(sqlite3* db, const std::string& out) {
  int errors = 0;
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.name, p.cid";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return 1;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string column = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    std::string w = Word(type);
    std::string where = out + ": " + table + "." + column + " (" + type + ")";
    if (!kTypes.count(w)) {
      std::cerr << where << ": unknown declared type; use one of the names in ARCHITECTURE.md\n";
      ++errors;
      continue;
    }
    if (w == "MEMO")
      std::cerr << where << ": note: MEMO has numeric affinity in SQLite (\"007\" would be stored as 7); "
                   "declare memo fields LONGTEXT\n";
    if (kTextTypes.count(w) && table != "StoredQuery") {
      const char *dt = nullptr, *coll = nullptr;
      int nn = 0, pk = 0, ai = 0;
      if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), &dt, &coll, &nn, &pk, &ai) ==
              SQLITE_OK &&
          coll && Upper(coll) != "NOCASE")
        std::cerr << where << ": note: text column without COLLATE NOCASE compares letter case\n";
    }
  }
  sqlite3_finalize(st);
  return errors;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vyr_makedb OUT.db FILE.sql...\n";
    return 2;
  }
  fs::path out = argv[1];
  fs::path tmp = out;
  tmp += ".part";
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  fs::remove(tmp, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
    std::cerr << "cannot create " << tmp << "\n";
    return 1;
  }
  // Text in double quotes is a name, never a string: a misspelt name fails.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  int rc = 0;
  for (int i = 2; i < argc && rc == 0; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << argv[i] << "\n";
      rc = 1;
      break;
    }
    std::stringstream text;
    text << in.rdbuf();
    char* msg = nullptr;
    if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::cerr << argv[i] << ": " << (msg ? msg : "error") << "\n";
      sqlite3_free(msg);
      rc = 1;
    }
  }
  if (rc == 0 && CheckColumns(db, out.filename().string()) > 0) rc = 1;
  if (rc == 0 && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK) rc = 1;
  sqlite3_close(db);
  if (rc != 0) {
    fs::remove(tmp, ec);
    return rc;
  }
  fs::rename(tmp, out, ec);
  if (ec) {
    std::cerr << "cannot rename " << tmp << " to " << out << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}
