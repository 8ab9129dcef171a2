#pragma once
// The loader of lookup (linearisation) tables: a definition names its tables
// by code, and a table is usable only when it has exactly 101 points.
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/store/StoreEnv.h"

namespace vyr::modVyrScript {

inline constexpr int32_t kLookPoints = 101;

// True: lookRs is a snapshot of the table's 101 points ordered by E, standing
// on the last one; text is the table's description and isSystem its System
// flag. False: text is one line ending in CR LF that says why (no header
// with that code, no points, or not 101 of them); lookRs is then meaningful
// only as far as the loader got. Never throws a database error.
bool OpenLookTable(const StoreEnv& env, std::unique_ptr<platform::db::Recordset>& lookRs, const std::string& cde,
                   std::string& text, bool& isSystem);

}  // namespace vyr::modVyrScript
