#pragma once
// Window: vyr/editors/forms/Seek.h
// The search dialog's logic: the statement a search runs (the base query,
// a LIKE condition for every filled filter, the ORDER BY clause), the check
// that a statement only reads, and the texts of its list lines and picks.
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::editors {

using SeekTexts = std::array<std::string, 3>;

// Index of the last named field: the one before the first empty name (-1
// when field 0 has no name).
int LastField(const SeekTexts& names);
// True when a filter box holds something other than blanks.
bool FilterCounts(const std::string& filter);
// True when at least one box holds a character (blanks count): a change
// then starts a search.
bool AnyFilterTyped(const SeekTexts& filters);

// A search's statement and the values of its parameter marks.
struct SeekQuery {
  std::string sql;
  std::vector<vb::Value> parameters;
  // The statement as the error box shows it: each mark written as the
  // quoted pattern it stands for, so the user sees what was searched.
  std::string shown;
};

// The base query, one blank, then for each filled filter " WHERE " (or
// " AND " once the statement has a WHERE anywhere) and <name> LIKE ? with
// the pattern "*<filter>*" as the mark's value, then the ORDER BY clause as
// given. The filter is bound as typed, never pasted into the statement:
// quotes and semicolons are plain characters; the old wildcards the user
// types keep their meaning.
SeekQuery SeekStatement(const std::string& baseSql, const SeekTexts& names, const SeekTexts& filters,
                        const std::string& orderBy);

// True when the statement is one SELECT that writes nothing; why receives
// the reason otherwise. The dialog runs nothing that fails this.
bool SeekStatementAllowed(platform::db::Database& db, const std::string& statement, std::string& why);

// The rows of a search (a snapshot, read whole at the open), once the
// statement passes SeekStatementAllowed. The statement is typed by the user
// and may be any read-only SELECT, so its work is bounded (its text too, at
// maxLength):
// past its steps, a value of its length, its rows or bytes held, or its share
// of temporary storage (sorts, distinct sets) it stops with a run-time error
// saying so, instead of growing until the memory or the disk is gone. `stop`,
// set from another thread, ends it at its next check.
inline constexpr int64_t kSeekSteps = 20'000'000;
inline constexpr int kSeekMaxLength = 1'000'000;
inline constexpr int64_t kSeekMaxRows = 200'000;
inline constexpr int64_t kSeekMaxBytes = 64'000'000;
inline constexpr int64_t kSeekMaxTempBytes = 64'000'000;
struct SeekBounds {
  int64_t steps = kSeekSteps;
  int maxLength = kSeekMaxLength;
  int64_t maxRows = kSeekMaxRows;
  int64_t maxBytes = kSeekMaxBytes;
  int64_t maxTempBytes = kSeekMaxTempBytes;
};
std::unique_ptr<platform::db::Recordset> OpenSeekRecordset(platform::db::Database& db, const SeekQuery& query,
                                                           const SeekBounds& bounds = {},
                                                           const std::atomic<bool>* stop = nullptr);
// Inside a catch: the text of the failure being handled.
std::string SeekFailure();
// The text of the error box of a failed search: the statement as shown and
// the failure, a long one by its beginning and its end (a statement's
// conditions and ORDER BY), since a box that lays out a megabyte leaves the
// window silent for seconds.
inline constexpr size_t kSeekBoxEnds = 1000;
std::string SeekErrorText(const std::string& shown, const std::string& why);

// A list line: the fields' texts joined by TABs.
std::string SeekLine(const std::vector<std::string>& fieldTexts);
// The value a picked line gives: its text before the first TAB, of the
// trimmed line (Taldo) or the line as it stands (Merin).
std::string SeekPick(const Model& model, const std::string& line);

// The question OK asks when nothing is picked.
std::string SeekNothingPickedMessage(bool listEmpty);
std::string SeekFilterHelp(const std::string& fieldName);

inline constexpr const char* kSeekStatusStart = "Type in the field boxes.";
inline constexpr const char* kSeekStatusLooking = "Looking For Matching Records";
inline constexpr const char* kSeekStatusNoFields = "No fields....";
inline constexpr const char* kSeekStatusSelecting = "Selecting records.....";
inline constexpr const char* kSeekStatusUpdating = "Updating list.....";
inline constexpr const char* kSeekStatusSqlError = "Error in SQL";
inline constexpr const char* kSeekStatusNoMatch = "No Matching Parameters";

}  // namespace vyr::editors
