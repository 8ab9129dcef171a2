/*
 * Turns values into SQL literals and builds two SELECT texts from them. Text is quoted and numbers
 * are checked first, so a value cannot run on into the statement around it. Table, field and
 * condition texts go in unchecked.
 */
#include "vyr/core/session/SqlTexts.h"

#include <cctype>

#include "platform/vb/RuntimeError.h"

namespace vyr {

std::string SqlText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    // O'Brien becomes 'O''Brien'; a single quote left alone would end the literal early.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// sign? (digits [. digits?] | . digits) ([eE] sign? digits)?
bool IsNumberLiteral(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the period share one count: "5." and ".5" pass, "." and "-" fail.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // Leftover characters refuse the text: "12 OR 1=1" stops at i = 2 of 9.
  return i == s.size();
}

}  // namespace

std::string SqlNumber(std::string_view text) {
  // Blanks are skipped for the check only; a tab, or nothing but blanks, raises.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view core = text.substr(b, e - b);
  if (!IsNumberLiteral(core)) {
    vb::Raise(vb::err::TypeMismatch, "Not a number: \"" + std::string(text) + "\"");
  }
  return std::string(text);
}

std::string SqlNumber(int64_t value) { return std::to_string(value); }

namespace gobCon {

std::string BuildSelectSql(const std::string& table, const std::string& field, const std::string& value,
                           bool numeric, const std::string& orderField) {
  std::string sql = "SELECT * From " + table;
  if (!field.empty()) {
    // Without a field there is no condition, and value goes unchecked even when numeric is set.
    sql += " Where " + table + "." + field + "=" + (numeric ? SqlNumber(value) : SqlText(value));
  }
  if (!orderField.empty()) sql += " Order By " + table + "." + orderField + ";";
  return sql;
}

}  // namespace gobCon

namespace modVyr {

std::string BuildModuleKeysSql(const std::string& moduleId, const std::string& extraCondition) {
  std::string sql =
      "SELECT Module.Key, Module.txtValue, ModuleKeys.Ch, ModuleKeys.Use, "
      "ModuleKeys.Description, ModuleKeys.txtField\r\n"
      "FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key "
      "Where (Module.Module = " +
      SqlNumber(moduleId) + ") \r\n";
  // The parentheses keep an OR inside the condition from widening the module filter.
  if (!extraCondition.empty()) sql += "AND (" + extraCondition + ") ";
  sql += "ORDER BY ModuleKeys.Ch, ModuleKeys.description;";
  return sql;
}

}  // namespace modVyr
}  // namespace vyr
