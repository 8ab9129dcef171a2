#pragma once
// Window: vyr/editors/forms/Look.h
// The lookup-table editor's commands as logic: the list filter, creating a
// table from entered points, copying and deleting a table, recomputing the
// inputs from a range, the marks and their joins, and the lock code. The
// form `Look` calls these and redraws; tests call them headless on a real
// database.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::editors {

// What the commands work on: the program's profile, the main database and
// the message boxes.
struct LookEnv {
  const Model& model;
  platform::db::Database& db;
  platform::ui::Prompter& prompter;
};

inline constexpr const char* kLookTitle = "Add / Goto Loop Up Table";

enum class TableFilter { All = 0, User = 1, System = 2 };
// The end of the table list's statement for the "Show" option.
std::string PrimaryFilter(TableFilter filter);
std::string TableListSql(TableFilter filter);
// The points of table look, ordered by E.
std::string PointsSql(int32_t look);

// The editor's recordsets. The table list (a dynaset of TableListSql) and
// the Add Table sources throw the database's RuntimeError; the points are
// opened by OpenQuery, False when they cannot be.
std::unique_ptr<platform::db::Recordset> OpenTableList(const LookEnv& env, TableFilter filter);
bool OpenPoints(const LookEnv& env, int32_t look, std::unique_ptr<platform::db::Recordset>& points);
// What Add Table offers: the entered points (tmpImput by input) and the
// codes and descriptions of the tables the filter shows.
struct AddTableSources {
  std::unique_ptr<platform::db::Recordset> entered, existing;
};
AddTableSources OpenAddTableSources(const LookEnv& env, TableFilter filter);

// The value at x of the straight line through (x1, y1) and (x2, y2).
vb::Single CaculateYvalue(vb::Single x, vb::Single x1, vb::Single x2, vb::Single y1, vb::Single y2);

struct EnteredPoint {
  vb::Single input = 0;
  vb::Single output = 0;
};
// The rows of tmpImput in ascending input order (rows without an input or
// an output are left out).
std::vector<EnteredPoint> ReadEnteredPoints(platform::db::Database& db);
// The 101 outputs of a table made from the entered points (at least two,
// inputs ascending and all different).
std::vector<vb::Single> InterpolatePoints(const std::vector<EnteredPoint>& points);
// Empty when the entered points can make a table; else the message that
// says why not (fewer than two, or two with the same input).
std::string EnteredPointsFault(const std::vector<EnteredPoint>& points);

// Creates a table from the entered points: the header through AddHeader
// (code "Tab" & its number, InMin and InMax from the first and last point)
// and its 101 points. True with number set; False after a message.
bool CreateFromPoints(const LookEnv& env, const std::vector<EnteredPoint>& points, const std::string& description,
                      int32_t& number);
// The copy's description: the first 44 characters and " Copy".
std::string CopyDescription(const std::string& description);
// Copies table source into a new unlocked user table with no marks. True
// with number set; False after a message (a source without 101 points).
bool CopyToNew(const LookEnv& env, int32_t source, int32_t& number);
// Empty when no module definition names the table's code; else the text of
// the refusal box (the using definitions, then the "LookDel" message).
std::string DeleteRefusal(const LookEnv& env, const std::string& code);
// Deletes the table's points and its header.
void DeleteTable(const LookEnv& env, int32_t look);

// In of every point := PercentPoint(E, the numbers of the two texts), saved
// point by point, so that point 0 has In = InMin and point 100 In = InMax.
// A text that is no plain number (a decimal comma included) changes nothing
// and says so, as does a table without points.
enum class RangeUpdate { Done, BadRange, NoPoints };
RangeUpdate UpdateInputs(const LookEnv& env, platform::db::Recordset& points, const std::string& inMinText,
                         const std::string& inMaxText);
// Inverts the current point's mark and saves it.
void ToggleMark(platform::db::Recordset& points);
void ClearAllMarks(platform::db::Recordset& points);
// Replaces the outputs between consecutive marks (more than one point
// apart) by straight lines and clears every mark. A pair whose inputs are
// equal is left alone after a message.
void JoinTheMarks(const LookEnv& env, platform::db::Recordset& points);

// The lock code: the program setting LookupTableLockCode.
inline constexpr const char* kLockCodeSection = "Tables";
inline constexpr const char* kLockCodeKey = "LookupTableLockCode";
inline constexpr const char* kDefaultLockCode = "37204816";
std::string LookupTableLockCode(const Model& model);
bool LockCodeMatches(const Model& model, const std::string& typed);

// The file name Export proposes: the description's letters, digits and
// blanks (or "Untitled") and ".vyt".
std::string ExportFileName(const std::string& description);
// The path the user chose with ".vyt" added where missing; empty when the
// path is too short to be a file name.
std::string ExportPath(const std::string& chosen);

}  // namespace vyr::editors
