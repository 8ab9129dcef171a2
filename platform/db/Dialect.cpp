#include "platform/db/Dialect.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/vb/CNumber.h"

namespace platform::db::dialect {
namespace {

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// Words SQLite reserves that the old dialect lets a table or field carry.
constexpr std::string_view kReservedNames[] = {
    "ADD", "AUTOINCREMENT", "CHECK", "COLLATE", "COMMIT", "CONSTRAINT", "DEFAULT", "DEFERRABLE",
    "ESCAPE", "FOREIGN", "INDEX", "ISNULL", "LIMIT", "NOTHING", "NOTNULL", "PRIMARY", "RAISE",
    "REFERENCES", "RETURNING", "TO", "TRANSACTION", "UNIQUE", "USING", "CAST"};

// The old built-in functions, registered under "vb_" + name (Functions.cpp).
constexpr std::string_view kFunctions[] = {
    "Abs", "Asc", "CBool", "CByte", "CDate", "CDbl", "Chr", "CInt", "CLng", "CSng", "CStr", "Date",
    "Day", "Fix", "Format", "Hex", "IIf", "InStr", "Int", "IsNull", "LCase", "Left", "Len", "LTrim",
    "Mid", "Month", "Now", "Nz", "Replace", "Right", "RTrim", "Space", "Str", "String", "Time", "Trim",
    "UCase", "Val", "Year", "Sgn"};

// Words that end a table reference in a FROM clause (never an alias).
constexpr std::string_view kClauseWords[] = {
    "ON", "INNER", "LEFT", "RIGHT", "JOIN", "OUTER", "CROSS", "NATURAL", "FULL", "USING", "WHERE",
    "ORDER", "GROUP", "HAVING", "UNION", "LIMIT", "INTERSECT", "EXCEPT", "WINDOW"};

template <size_t N> bool InList(const std::string_view (&list)[N], std::string_view w) {
  return std::any_of(std::begin(list), std::end(list), [&](std::string_view x) { return IEquals(x, w); });
}

std::optional<std::string_view> FunctionName(std::string_view w) {
  for (auto f : kFunctions)
    if (IEquals(f, w)) return f;
  return std::nullopt;
}

std::string QuoteString(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

bool IsOp(const Token& t, std::string_view op) { return t.kind == Tok::Op && t.text == op; }
bool IsNamePart(const Token& t) { return t.kind == Tok::Word || t.kind == Tok::Name; }

// Days from 1 March of year 0, for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Significant-token navigation over a vector that keeps its spaces.
size_t NextSig(const std::vector<Token>& t, size_t i) {
  for (++i; i < t.size(); ++i)
    if (t[i].kind != Tok::Space) return i;
  return t.size();
}

}  // namespace

bool Token::Is(std::string_view word) const { return kind == Tok::Word && IEquals(text, word); }

bool DateLiteral(std::string_view text, double& serial) {
  std::string s(text);
  int m = 0, d = 0, y = 0, h = 0, n = 0, sec = 0;
  char ampm[3] = {0};
  bool haveDate = false, haveTime = false;
  int consumed = 0;
  if (std::sscanf(s.c_str(), " %d/%d/%d%n", &m, &d, &y, &consumed) == 3) {
    haveDate = true;
  } else if (std::sscanf(s.c_str(), " %d-%d-%d%n", &y, &m, &d, &consumed) == 3 && y > 31) {
    haveDate = true;
  } else {
    consumed = 0;
  }
  std::string rest = s.substr(static_cast<size_t>(consumed));
  int c2 = 0;
  if (std::sscanf(rest.c_str(), " %d:%d:%d%n", &h, &n, &sec, &c2) == 3 ||
      (sec = 0, std::sscanf(rest.c_str(), " %d:%d%n", &h, &n, &c2) == 2)) {
    haveTime = true;
    rest = rest.substr(static_cast<size_t>(c2));
    if (std::sscanf(rest.c_str(), " %2[AaPp]%*[Mm]", ampm) == 1) {
      bool pm = ampm[0] == 'P' || ampm[0] == 'p';
      if (h == 12) h = 0;
      if (pm) h += 12;
      rest.clear();
    }
  }
  for (char c : rest)
    if (c != ' ') return false;
  if (!haveDate && !haveTime) return false;
  double days = 0;
  if (haveDate) {
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    if (y < 30) y += 2000;
    else if (y < 100) y += 1900;
    days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                               DaysFromCivil(1899, 12, 30));
  }
  if (haveTime) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || sec < 0 || sec > 59) return false;
    double frac = (h * 3600.0 + n * 60.0 + sec) / 86400.0;
    days += days < 0 ? -frac : frac;
  }
  serial = days;
  return true;
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> out;
  size_t i = 0, n = sql.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      size_t j = i;
      while (j < n && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
      out.push_back({Tok::Space, " "});
      i = j;
    } else if (c == '\'' || c == '"') {
      // Both quote characters start a text literal in the old dialect.
      std::string value;
      size_t j = i + 1;
      for (; j < n; ++j) {
        if (sql[j] == static_cast<char>(c)) {
          if (j + 1 < n && sql[j + 1] == static_cast<char>(c)) { value += sql[j]; ++j; continue; }
          break;
        }
        value += sql[j];
      }
      out.push_back({Tok::String, QuoteString(value)});
      i = j < n ? j + 1 : n;
    } else if (c == '[') {
      size_t j = sql.find(']', i + 1);
      if (j == std::string_view::npos) j = n;
      out.push_back({Tok::Name, std::string(sql.substr(i + 1, j - i - 1))});
      i = j < n ? j + 1 : n;
    } else if (c == '#') {
      size_t j = sql.find('#', i + 1);
      double serial = 0;
      if (j != std::string_view::npos && DateLiteral(sql.substr(i + 1, j - i - 1), serial)) {
        std::string num = vb::CPrintf("%.17g", serial);
        if (num.find_first_of(".eE") == std::string::npos) num += ".0";
        out.push_back({Tok::Number, num});
        i = j + 1;
      } else {
        out.push_back({Tok::Op, "#"});
        ++i;
      }
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      size_t j = i;
      while (j < n && (std::isdigit(static_cast<unsigned char>(sql[j])) || sql[j] == '.')) ++j;
      if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) {
          j = k;
          while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
        }
      }
      out.push_back({Tok::Number, std::string(sql.substr(i, j - i))});
      i = j;
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < n && IsWordChar(static_cast<unsigned char>(sql[j]))) ++j;
      out.push_back({Tok::Word, std::string(sql.substr(i, j - i))});
      i = j;
    } else {
      static constexpr std::string_view two[] = {"<>", "<=", ">=", "||", "!=", "=="};
      std::string op(1, static_cast<char>(c));
      if (i + 1 < n) {
        std::string_view pair = sql.substr(i, 2);
        if (std::find(std::begin(two), std::end(two), pair) != std::end(two)) op = std::string(pair);
      }
      out.push_back({Tok::Op, op});
      i += op.size();
    }
  }
  return out;
}

std::string Join(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (t.kind == Tok::Name) {
      out += '"';
      for (char c : t.text) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    } else {
      out += t.text;
    }
  }
  return out;
}

namespace {

// DELETE [t.*, t.f, * ] FROM ...: the target list goes; a join in the FROM
// clause turns into a rowid subquery on the target.
std::vector<Token> RewriteDelete(std::vector<Token> t) {
  size_t del = NextSig(t, static_cast<size_t>(-1));
  if (del >= t.size() || !t[del].Is("DELETE")) return t;
  size_t from = del;
  for (size_t i = NextSig(t, del); i < t.size(); i = NextSig(t, i))
    if (t[i].Is("FROM")) { from = i; break; }
  if (from == del) return t;
  std::string target;
  for (size_t i = NextSig(t, del); i < from; i = NextSig(t, i)) {
    if (IsNamePart(t[i]) && target.empty()) target = t[i].text;
  }
  std::vector<Token> head(t.begin(), t.begin() + static_cast<long>(del) + 1);
  head.push_back({Tok::Space, " "});
  std::vector<Token> rest(t.begin() + static_cast<long>(from), t.end());
  // Does the FROM clause join? (Only up to its WHERE.)
  bool join = false;
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (IsOp(rest[i], "(")) ++depth;
    else if (IsOp(rest[i], ")")) --depth;
    else if (rest[i].Is("JOIN") || (depth == 0 && IsOp(rest[i], ","))) join = true;
    else if (depth == 0 && rest[i].Is("WHERE")) break;
  }
  if (!join) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  }
  if (target.empty()) {
    size_t first = NextSig(rest, 0);
    if (first < rest.size()) target = rest[first].text;
  }
  // The real table behind the target (which may be an alias).
  std::string table = target;
  std::vector<Token> probe{{Tok::Word, "SELECT"}, {Tok::Space, " "}, {Tok::Op, "*"}, {Tok::Space, " "}};
  probe.insert(probe.end(), rest.begin(), rest.end());
  for (const auto& ref : AnalyzeSelect(probe).tables)
    if (IEquals(ref.alias, target)) table = ref.name;
  std::vector<Token> out(head);
  out.push_back({Tok::Word, "FROM"});
  out.push_back({Tok::Space, " "});
  out.push_back({Tok::Name, table});
  out.push_back({Tok::Space, " "});
  for (auto w : {"WHERE", " ", "rowid", " ", "IN", " ", "(", "SELECT", " "}) out.push_back({w[0] == '(' ? Tok::Op : (w[0] == ' ' ? Tok::Space : Tok::Word), w});
  out.push_back({Tok::Name, target});
  out.push_back({Tok::Op, "."});
  out.push_back({Tok::Word, "rowid"});
  out.push_back({Tok::Space, " "});
  out.insert(out.end(), rest.begin(), rest.end());
  out.push_back({Tok::Op, ")"});
  return out;
}

// UPDATE t SET t.f = ...: SQLite takes no qualifier on the assigned field.
void StripSetQualifiers(std::vector<Token>& t) {
  size_t first = NextSig(t, static_cast<size_t>(-1));
  if (first >= t.size() || !t[first].Is("UPDATE")) return;
  int depth = 0;
  bool inSet = false, atTarget = false;
  for (size_t i = first; i < t.size(); ++i) {
    if (t[i].kind == Tok::Space) continue;
    if (IsOp(t[i], "(")) { ++depth; atTarget = false; continue; }
    if (IsOp(t[i], ")")) { --depth; continue; }
    if (depth != 0) continue;
    if (t[i].Is("SET")) { inSet = true; atTarget = true; continue; }
    if (t[i].Is("WHERE") || t[i].Is("FROM")) { inSet = false; continue; }
    if (!inSet) continue;
    if (IsOp(t[i], ",")) { atTarget = true; continue; }
    if (atTarget && IsNamePart(t[i])) {
      size_t dot = NextSig(t, i);
      if (dot < t.size() && IsOp(t[dot], ".")) {
        size_t field = NextSig(t, dot);
        for (size_t k = i; k < field; ++k) t[k] = {Tok::Space, ""};
      }
    }
    atTarget = false;
  }
}

}  // namespace

std::vector<Token> TranslateTokens(std::string_view oldSql) {
  std::vector<Token> in = Tokenize(oldSql);
  // Drop the closing semicolons and blanks.
  while (!in.empty() && (in.back().kind == Tok::Space || IsOp(in.back(), ";"))) in.pop_back();
  std::vector<Token> out;
  std::vector<std::optional<std::string>> limits(1);  // pending TOP n per parenthesis depth
  auto prevSig = [&]() -> const Token* {
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->kind != Tok::Space) return &*it;
    return nullptr;
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    size_t nx = NextSig(in, i);
    const Token* next = nx < in.size() ? &in[nx] : nullptr;
    const Token* prev = prevSig();
    bool afterDot = prev && IsOp(*prev, ".");
    bool beforeDot = next && IsOp(*next, ".");
    if (t.kind == Tok::Op) {
      if (t.text == "(") limits.emplace_back();
      if (t.text == ")") {
        if (limits.size() > 1) {
          if (limits.back()) out.push_back({Tok::Word, " LIMIT " + *limits.back()});
          limits.pop_back();
        }
      }
      if (t.text == "&") { out.push_back({Tok::Op, "||"}); continue; }
      out.push_back(t);
      continue;
    }
    if (t.kind != Tok::Word) { out.push_back(t); continue; }
    if (afterDot || beforeDot) { out.push_back({Tok::Name, t.text}); continue; }
    if (next && IsOp(*next, "(")) {
      if (auto f = FunctionName(t.text)) { out.push_back({Tok::Word, "vb_" + std::string(*f)}); continue; }
      if (t.Is("IN")) { out.push_back(t); continue; }
    }
    if (t.Is("IN")) { out.push_back({Tok::Name, t.text}); continue; }
    if (t.Is("TRUE")) { out.push_back({Tok::Number, "-1"}); continue; }
    if (t.Is("FALSE")) { out.push_back({Tok::Number, "0"}); continue; }
    if (t.Is("MOD")) { out.push_back({Tok::Op, "%"}); continue; }
    if (t.Is("DISTINCTROW")) { out.push_back({Tok::Space, ""}); continue; }
    if (t.Is("TOP") && prev && (prev->Is("SELECT") || prev->Is("DISTINCT")) && next && next->kind == Tok::Number) {
      limits.back() = next->text;
      i = nx;
      if (i + 1 < in.size() && in[i + 1].kind == Tok::Space) ++i;
      continue;
    }
    if (InList(kReservedNames, t.text)) { out.push_back({Tok::Name, t.text}); continue; }
    out.push_back(t);
  }
  if (limits.front()) {
    out.push_back({Tok::Space, " "});
    out.push_back({Tok::Word, "LIMIT " + *limits.front()});
  }
  out = RewriteDelete(std::move(out));
  StripSetQualifiers(out);
  return out;
}

std::string Translate(std::string_view oldSql) { return Join(TranslateTokens(oldSql)); }

SelectShape AnalyzeSelect(const std::vector<Token>& t) {
  SelectShape shape;
  size_t first = NextSig(t, static_cast<size_t>(-1));
  if (first >= t.size() || !t[first].Is("SELECT")) return shape;
  shape.isSelect = true;
  shape.afterSelect = first + 1;
  size_t nx = NextSig(t, first);
  if (nx < t.size() && (t[nx].Is("DISTINCT") || t[nx].Is("ALL"))) shape.plain = false;
  int depth = 0;
  bool inFrom = false, expectTable = false;
  for (size_t i = first + 1; i < t.size(); ++i) {
    const Token& k = t[i];
    if (k.kind == Tok::Space) continue;
    if (IsOp(k, "(")) {
      size_t n2 = NextSig(t, i);
      if (n2 < t.size() && t[n2].Is("SELECT")) {
        // A subquery: skip it whole; in FROM it is no base table.
        int d = 0;
        for (; i < t.size(); ++i) {
          if (IsOp(t[i], "(")) ++d;
          else if (IsOp(t[i], ")") && --d == 0) break;
        }
        expectTable = false;
        continue;
      }
      ++depth;
      continue;
    }
    if (IsOp(k, ")")) { --depth; continue; }
    if (depth == 0 && (k.Is("GROUP") || k.Is("UNION") || k.Is("INTERSECT") || k.Is("EXCEPT") || k.Is("HAVING")))
      shape.plain = false;
    if (depth == 0 && k.Is("FROM")) { inFrom = true; expectTable = true; continue; }
    if (!inFrom) continue;
    if (depth == 0 && (k.Is("WHERE") || k.Is("ORDER") || k.Is("GROUP") || k.Is("HAVING") || k.Is("LIMIT") ||
                       k.Is("UNION") || k.Is("INTERSECT") || k.Is("EXCEPT"))) {
      inFrom = false;
      continue;
    }
    if (k.Is("JOIN") || IsOp(k, ",")) { expectTable = true; continue; }
    if (expectTable && IsNamePart(k) && !InList(kClauseWords, k.text)) {
      TableRef ref{k.text, k.text};
      size_t j = NextSig(t, i);
      if (j < t.size() && IsOp(t[j], ".")) {  // schema.table
        size_t n3 = NextSig(t, j);
        if (n3 < t.size() && IsNamePart(t[n3])) { ref.name = t[n3].text; ref.alias = ref.name; i = n3; j = NextSig(t, i); }
      }
      if (j < t.size() && t[j].Is("AS")) j = NextSig(t, j);
      if (j < t.size() && IsNamePart(t[j]) && !InList(kClauseWords, t[j].text) && !t[j].Is("AS")) {
        ref.alias = t[j].text;
        i = j;
      }
      shape.tables.push_back(ref);
      expectTable = false;
      continue;
    }
    expectTable = false;
  }
  return shape;
}

}  // namespace platform::db::dialect
