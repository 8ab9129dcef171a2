#pragma once
// A module definition's settings: the rows (Module, Key, txtValue) of table
// Module for one module, held as an open dynaset (`results`) that the module
// window opens and hands to everyone who reads or changes the settings.
// Because it holds one module only, a row is found by its key alone; keys
// are compared as the database compares text (letter case ignored).
//
// Failures: ResultsReplaceRec reports its own (kind 4) and keeps the old
// value; the other row procedures trap nothing, so a database error reaches
// the caller as a vb::RuntimeError.
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"

namespace vyr::modVyrWiz {

using platform::db::Recordset;

// The value of key (Null reads as ""), or def when the module has no such
// row. The found row becomes the current one.
std::string ResultsReadValue(Recordset& results, const std::string& key, const std::string& def);
// The value of key; a missing row is added with def and def returned. An
// empty key returns def and adds nothing.
std::string ResultsGetOrAdd(Recordset& results, const std::string& key, const std::string& def,
                            const std::string& module);
// Adds one row without looking for an existing one (module: the module's
// number as text, converted by the database).
void ResultsAddRec(Recordset& results, const std::string& key, const std::string& value,
                   const std::string& module);
// Sets key to value, adding the row when it is missing; an empty key does
// nothing. A database failure is reported ("ResultsReplaceRec Key:...") and
// the row keeps its old value.
void ResultsReplaceRec(Report& report, Recordset& results, const std::string& key, const std::string& value,
                       const std::string& module);
// Removes the row of key if there is one.
void ResultsDeleteRec(Recordset& results, const std::string& key);
// Removes the settings that the channel types and the DelWithKey rules of
// mainDb mark as no longer needed: a channel whose type ends in "NotSet" or
// "Equati" keeps only its type, the key of the type's ending and its
// "Graphi" key; other types remove the keys their rules name; last, the
// value-conditioned rules. Once the first definition query is open a
// failing step of the channel loop is skipped; the rest reach the caller.
void ResultsRemoveUnused(platform::db::Database& mainDb, Recordset& results);

// True when text is a number written without a comma. Otherwise appends to
// msg caption (" Value" when omitted, for a text that is no number) and the
// reason, and returns False.
bool CheckNumeric(const std::string& text, std::string& msg, const std::optional<std::string>& caption = {});
// CheckNumeric for a box whose number the module holds as a single: a number
// beyond a single's range (vb::ValSingle's Overflow) is refused as well.
bool CheckSingle(const std::string& text, std::string& msg, const std::optional<std::string>& caption = {});
// Whether vb::ValSingle reads text without an Overflow.
bool FitsSingle(const std::string& text);
// Why a number beyond a single is refused, in the words of every such box.
inline constexpr const char* kBeyondSingleReason = "Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)";
// The same by the model's rule: where it says so, an omitted caption is
// " Value" before the comma's reason as well.
bool CheckNumeric(const Model& model, const std::string& text, std::string& msg,
                  const std::optional<std::string>& caption = {});

}  // namespace vyr::modVyrWiz
