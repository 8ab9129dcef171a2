#pragma once
// The database helpers of module modVyr: user-facing texts by key and
// recordsets opened on the main database. Both report failure through their
// result, never by throwing.
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "vyr/core/Model.h"

namespace vyr {
class Session;
}

namespace vyr::modVyr {

// Opens source (a table, a stored query or an SQL text) as a dynaset into rs,
// then moves to the first row (moveFirst) and the last (moveLast). On
// failure returns False and source becomes "OpenQuery" followed by the
// engine's description; when only the move failed, rs holds the recordset.
bool OpenQuery(platform::db::Database& db, std::unique_ptr<platform::db::Recordset>& rs, std::string& source,
               bool moveFirst, bool moveLast);
bool OpenQuery(Session& session, std::unique_ptr<platform::db::Recordset>& rs, std::string& source,
               bool moveFirst, bool moveLast);

// The text of key in table About. "Could not open:" & key when there is no
// such row or the query fails; "GetMessage " & the description of any other
// failure (a row whose text is Null).
std::string GetMessage(const Model& model, platform::db::Database& db, const std::string& key);
std::string GetMessage(Session& session, const std::string& key);

}  // namespace vyr::modVyr
