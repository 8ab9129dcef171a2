#pragma once
// Record management: every stored record (module definition, script,
// readings log, lookup table) is one header row in its kind's header table
// (the kind followed by "Header") and its data rows in the kind's data
// table, both keyed by the record's number in a field named like the kind.
// New numbers come from table LastNo; modules and scripts share the
// 'Module' counter, because a module's own memory image is the script of
// the module's number. A number once taken is never handed out again, also
// after a deletion or a failed creation.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/core/records/RecordWindows.h"

namespace vyr::recordkeeping {

// The longest Description of a header row (the column is TEXT(50)); longer
// texts are cut to it before they are stored.
inline constexpr size_t kDescriptionLength = 50;

// What record management works with: the program's profile, the main
// database, message boxes, the record windows and the mouse pointer
// (vbHourglass, vbDefault of vyr/core/link/StatusBar.h).
struct RecordsEnv {
  const Model& model;
  platform::db::Database& db;
  platform::ui::Prompter& prompter;
  RecordWindows& windows;
  std::function<void(int16_t)> setMousePointer;
};

// Creates the header row of a new record of kind ("Module", "Script",
// "Read", "Look") and hands its number back in newId. Description is the
// caller's; Date the moment of creation (Merin: Date the day, Time the time
// of day); a "Look" header is a user table (System False). True when the row was added. A header table that cannot be
// opened gives False without a message; any other failure (a missing
// counter row among them) the box titled "Add Header". A failure adds no
// row; the counter, once moved on, stays moved on.
bool AddHeader(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
               const std::string& kind, int32_t& newId, const std::string& description);
inline bool AddHeader(RecordsEnv& env, const std::string& kind, int32_t& newId, const std::string& description) {
  return AddHeader(env.model, env.db, env.prompter, kind, newId, description);
}

// Opens a new window on record id (see RecordWindows::OpenRecordWindow).
inline void OpenRecordWindow(RecordsEnv& env, const std::string& kind, int32_t id) {
  env.windows.OpenRecordWindow(kind, id);
}

// Deletes a "Module", "Script" or "Read" record: its header row and data
// rows, and for a module also its own script, all in one transaction. True
// when they are gone (a record that did not exist is gone too); False for
// any other kind, and when a statement failed, which then leaves every row
// in place. LastNo and the lookup tables a module names stay. Shows the
// hourglass while it runs; reports nothing.
bool DeleteRecord(RecordsEnv& env, const std::string& kind, int32_t id);

// The description a copy gets: description followed directly by "(Copy)",
// cut to 50 characters.
std::string CopyDescription(const std::string& description);

// Copies the settings rows of module id into a new module described by
// CopyDescription(description), then opens its window. The header and the
// rows are written in one transaction: an error (a module without settings
// rows gives the no-current-record error) shows the box titled "Copy VYR
// Module Definition" and leaves no new module behind. Scripts and lookup
// tables are not copied.
void CopyModuleDefinition(RecordsEnv& env, int32_t id, const std::string& description);

}  // namespace vyr::recordkeeping
