// Fuzz target: any statement of the old dialect into the translator, and
// the translation run by SQLite on a small table with the old built-in
// functions. The translator never rewrites text inside a literal: every
// literal of the input comes out, in order. What SQLite refuses is no
// finding; a crash in the functions or the translator is. A statement that
// runs long (a cross join of many tables, a recursion) is interrupted.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Dialect.h"
#include "platform/db/Functions.h"

namespace {

namespace dialect = platform::db::dialect;

struct Db {
  Db() {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
    platform::db::RegisterFunctions(db);
    const char* schema =
        "CREATE TABLE T (a TEXT COLLATE NOCASE, b LONG, c DOUBLE, d DATETIME);"
        "INSERT INTO T VALUES ('Pump', 1, 1.5, 45000.25), (NULL, -32768, -0.0, NULL), ('x''y', 2147483647, 1e300, 2);";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_progress_handler(db, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 200 ? 1 : 0; }, &steps);
    // Values as long as a search's: the functions make none longer.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1'000'000);
  }
  sqlite3* db = nullptr;
  int steps = 0;
};

bool Runnable(std::string_view sql) {
  const size_t at = sql.find_first_not_of(" \t\r\n(");
  if (at == std::string_view::npos) return false;
  for (std::string_view word : {"SELECT", "INSERT", "UPDATE", "DELETE"}) {
    if (sql.size() - at < word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(sql[at + i])) != word[i]) same = false;
    if (same) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Db d;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string translated = dialect::Translate(input);
  size_t from = 0;
  // A DELETE's target list goes whole, with whatever it held.
  // (A FROM beside a dot is a name, as the translator reads it.)
  const std::vector<dialect::Token> tokens = dialect::Tokenize(input);
  bool inTargets = false, first = true, afterDot = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const dialect::Token& t = tokens[i];
    if (t.kind == dialect::Tok::Space) continue;
    if (first) inTargets = t.Is("DELETE");
    first = false;
    size_t next = i + 1;
    while (next < tokens.size() && tokens[next].kind == dialect::Tok::Space) ++next;
    const bool beforeDot = next < tokens.size() && tokens[next].kind == dialect::Tok::Op && tokens[next].text == ".";
    if (inTargets && t.Is("FROM") && !beforeDot && !afterDot) inTargets = false;
    afterDot = t.kind == dialect::Tok::Op && t.text == ".";
    if (t.kind != dialect::Tok::String || inTargets) continue;
    const size_t at = translated.find(t.text, from);
    if (at == std::string::npos) {
      std::fprintf(stderr, "dialect fuzz: the literal %s is not in the translation %s\n", t.text.c_str(),
                   translated.c_str());
      std::abort();
    }
    from = at + t.text.size();
  }
  if (!Runnable(translated)) return 0;
  sqlite3_exec(d.db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(d.db, translated.c_str(), static_cast<int>(translated.size()), &st, nullptr) == SQLITE_OK) {
    d.steps = 0;
    for (int rows = 0; rows < 1000 && sqlite3_step(st) == SQLITE_ROW; ++rows)
      for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
  }
  sqlite3_finalize(st);
  sqlite3_exec(d.db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
  return 0;
}
