// The program's GLOB and LIKE ... ESCAPE against SQLite's own: the same
// answer for every pattern and text, the same Null and the same errors, on
// texts of the program's own code page as well as UTF-8.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "platform/db/Functions.h"

namespace {

// A connection of SQLite's own functions, or of the program's.
class Connection {
 public:
  explicit Connection(bool ours) {
    sqlite3_open(":memory:", &db_);
    if (ours) platform::db::RegisterFunctions(db_);
  }
  ~Connection() { sqlite3_close(db_); }
  // The answer of sql for the texts (a Null where a text is null): "0",
  // "1", "null" or "error: <text>".
  std::string Answer(const std::string& sql, const std::vector<const std::string*>& texts) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return "prepare: " + Error();
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i]) sqlite3_bind_text(st, static_cast<int>(i + 1), texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_STATIC);
    }
    std::string answer;
    if (sqlite3_step(st) == SQLITE_ROW) {
      answer = sqlite3_column_type(st, 0) == SQLITE_NULL ? "null" : std::to_string(sqlite3_column_int(st, 0));
    } else {
      answer = "error: " + Error();
    }
    sqlite3_finalize(st);
    return answer;
  }

 private:
  std::string Error() const { return sqlite3_errmsg(db_); }
  sqlite3* db_ = nullptr;
};

// Texts over the characters the matchers treat apart: wildcards, sets and
// their ranges, escapes, letters in both cases, UTF-8 and lone bytes of
// Windows-1252 (which SQLite reads as U+FFFD or as themselves).
std::string RandomText(std::mt19937& random, size_t most) {
  static const std::vector<std::string> pieces = {"a", "A", "b", "B", "z", "-", "^", "]", "[", "*", "?", "%",
                                                  "_", "\\", "x", "[a-c]", "[^b]", "[]a]", "\xc3\xa9", "\xc3\x89",
                                                  "\xe9", "\xe8", "\x80", "\xff", "\xe2\x82\xac", " "};
  std::uniform_int_distribution<size_t> length(0, most), piece(0, pieces.size() - 1);
  std::string text;
  for (size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
  return text;
}

TEST(Patterns, GlobAndLikeWithEscapeAnswerAsSqlitesOwn) {
  Connection sqlite(false), ours(true);
  std::mt19937 random(78);
  const std::string escapes[] = {"\\", "%", "_", "a", "\xc3\xa9", "\xe9", "", "ab", "[", "*"};
  int compared = 0, matched = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = RandomText(random, 6), text = RandomText(random, 8);
    const std::string& escape = escapes[static_cast<size_t>(i) % std::size(escapes)];
    for (const auto& [sql, texts] :
         std::vector<std::pair<std::string, std::vector<const std::string*>>>{
             {"SELECT glob(?1, ?2)", {&pattern, &text}}, {"SELECT like(?1, ?2, ?3)", {&pattern, &text, &escape}}}) {
      const std::string expected = sqlite.Answer(sql, texts), got = ours.Answer(sql, texts);
      ASSERT_EQ(got, expected) << sql << " pattern \"" << pattern << "\" text \"" << text << "\" escape \"" << escape
                               << "\"";
      ++compared;
      matched += expected == "1";
    }
  }
  // Enough of both answers that the comparison means something.
  EXPECT_GT(matched, 500);
  EXPECT_GT(compared - matched, 500);
  // Nulls, numbers, blobs (which this build of SQLite may match with no
  // pattern), the operator forms and a pattern past SQLite's bound.
  const std::string longPattern(50001, 'a'), a = "a";
  const char* statements[] = {
      "SELECT NULL GLOB 'a'", "SELECT 'a' GLOB NULL", "SELECT 'a' LIKE 'a' ESCAPE NULL", "SELECT 12.5 GLOB '1*5'",
      "SELECT 'abc' NOT GLOB 'a[a-c]c'", "SELECT 'a%c' LIKE 'a\\%c' ESCAPE '\\'", "SELECT 'A_C' LIKE 'a\\_c' ESCAPE '\\'",
      "SELECT 'abc' LIKE 'a%' ESCAPE '%'", "SELECT x'610062' GLOB 'a'", "SELECT 'a' GLOB x'61'",
      "SELECT like(x'25', 'a', '!')"};
  for (const char* sql : statements) EXPECT_EQ(ours.Answer(sql, {}), sqlite.Answer(sql, {})) << sql;
  EXPECT_EQ(ours.Answer("SELECT glob(?1, ?2)", {&longPattern, &a}), sqlite.Answer("SELECT glob(?1, ?2)", {&longPattern, &a}));
  EXPECT_EQ(ours.Answer("SELECT like(?1, ?2, '!')", {&longPattern, &a}),
            "error: LIKE or GLOB pattern too complex");
}

}  // namespace
