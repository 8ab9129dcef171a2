#pragma once
// What a write path wrote, as one text: every row of some queries (separated
// by ";") on a data folder's main database with its data database attached,
// folded into an FNV-1a hash, and the number of rows. The worker reports it
// after each commit; the matrix compares the folder's after each kill.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace crashmatrix {

inline std::string Fingerprint(const std::filesystem::path& folder, const std::string& queries) {
  sqlite3* db = nullptr;
  std::string failure;
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash ^= static_cast<const unsigned char*>(data)[i];
      hash *= 1099511628211ull;
    }
  };
  long rows = 0;
  if (sqlite3_open_v2((folder / "VyrEdit.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    failure = sqlite3_errmsg(db);
  } else {
    const std::string attach = "ATTACH DATABASE '" + (folder / "VyrData.db").string() + "' AS data";
    if (sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) failure = sqlite3_errmsg(db);
    for (size_t from = 0; failure.empty() && from < queries.size();) {
      const size_t end = std::min(queries.find(';', from), queries.size());
      const std::string sql = queries.substr(from, end - from);
      from = end + 1;
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(db);
        break;
      }
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          if (sqlite3_column_type(st, c) == SQLITE_NULL) {
            mix("\x01", 1);
          } else {
            mix(sqlite3_column_text(st, c), static_cast<size_t>(sqlite3_column_bytes(st, c)));
          }
          mix("\x1f", 1);
        }
        mix("\x1e", 1);
      }
      if (rc != SQLITE_DONE) failure = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      mix("\x1d", 1);
    }
  }
  sqlite3_close(db);
  if (!failure.empty()) return "unreadable:" + failure;
  char text[48];
  std::snprintf(text, sizeof text, "%016llx/%ld", static_cast<unsigned long long>(hash), rows);
  return text;
}

}  // namespace crashmatrix
