#pragma once
// SQL texts built from values. Every value that goes into an SQL text goes
// through one of these: text in single quotes with each quote doubled, numbers
// checked to be numbers. Names of tables and fields come from the code, never
// from outside input.
#include <cstdint>
#include <string>
#include <string_view>

namespace vyr {

// 'value' with every single quote inside doubled.
std::string SqlText(std::string_view value);

// A number given as text (a typed value, a key, a module number written by
// Str with its leading blank): apart from blanks around it, anything but an
// optional sign, digits, one period and an optional exponent is a
// RuntimeError 13 naming the text. Returns the text unchanged.
std::string SqlNumber(std::string_view text);
std::string SqlNumber(int64_t value);

namespace gobCon {

// "SELECT * From <table>[ Where <table>.<field>=<value>][ Order By <table>.<orderField>;]"
// value is quoted as text unless numeric is set, when it must be a number.
std::string BuildSelectSql(const std::string& table, const std::string& field, const std::string& value,
                           bool numeric, const std::string& orderField);

}  // namespace gobCon

namespace modVyr {

// The settings rows of one module joined to their key descriptions.
// moduleId must be a number; extraCondition is an SQL condition that the
// caller composes (from names and SqlText/SqlNumber values only).
std::string BuildModuleKeysSql(const std::string& moduleId, const std::string& extraCondition);

}  // namespace modVyr
}  // namespace vyr
