#pragma once
// The old engine's SQL dialect, translated into SQLite's. A tokenizer reads
// the statement; string literals pass through untouched.
//
//  old                          SQLite
//  [Some Name]                  "Some Name"
//  "text"                       'text'
//  #m/d/yy h:nn:ss#             the date's serial number (dates are stored so)
//  a & b                        a || b
//  True / False                 -1 / 0
//  SELECT TOP n ...             SELECT ... LIMIT n
//  DELETE T.* FROM T / DELETE * FROM T     DELETE FROM T
//  DELETE T.* FROM T INNER JOIN U ...      DELETE FROM T WHERE rowid IN (SELECT T.rowid ...)
//  UPDATE T SET T.x = 1         UPDATE T SET x = 1
//  x Mod y                      x % y
//  Left(...), Mid(...), ...     vb_Left(...), ... (registered by Functions.h)
//  identifiers that SQLite reserves (Add, In, Index, ...) are quoted
// LIKE keeps its form: the like() function that Functions.h installs has the
// old wildcards (* ? # [..]).
#include <string>
#include <string_view>
#include <vector>

namespace platform::db::dialect {

enum class Tok { Word, Name, String, Number, Op, Space };

struct Token {
  Tok kind;
  std::string text;  // Word: as written; Name: unquoted name; String: the SQL literal with its quotes
  bool Is(std::string_view word) const;  // a Word equal to `word`, letter case ignored
};

std::vector<Token> Tokenize(std::string_view sql);
std::string Join(const std::vector<Token>& tokens);

// Whole statement or expression (a Find criterion, a WHERE condition).
std::string Translate(std::string_view oldSql);
std::vector<Token> TranslateTokens(std::string_view oldSql);

// The serial number of an old date literal's text (between the # signs);
// false when it is not a date.
bool DateLiteral(std::string_view text, double& serial);

// A table named in the FROM clause of a top-level SELECT.
struct TableRef {
  std::string name;   // as written (unquoted)
  std::string alias;  // the alias, or the name
};

struct SelectShape {
  bool isSelect = false;
  bool plain = true;             // no DISTINCT, GROUP BY, UNION ...: rows map to base rows
  size_t afterSelect = 0;        // token index after SELECT (where columns start)
  std::vector<TableRef> tables;  // base tables and views in FROM
};
SelectShape AnalyzeSelect(const std::vector<Token>& translated);

}  // namespace platform::db::dialect
