/*
 * Opens recordsets and looks up texts in table About, turning a runtime error into a result the
 * caller can test or show. GetMessage goes through OpenQuery, and the Session overloads only
 * supply the main database and the profile.
 */
#include "vyr/core/session/QueryAndMessage.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::modVyr {

bool OpenQuery(platform::db::Database& db, std::unique_ptr<platform::db::Recordset>& rs, std::string& source,
               bool moveFirst, bool moveLast) {
  try {
    rs = db.OpenRecordset(source, platform::db::RecordsetType::Dynaset);
    if (moveFirst) rs->MoveFirst();
    if (moveLast) rs->MoveLast();
    return true;
  } catch (const vb::RuntimeError& e) {
    // The query text is overwritten here, so a caller that wants to run it again needs its own
    // copy.
    source = "OpenQuery" + e.Description();
    return false;
  }
}

bool OpenQuery(Session& session, std::unique_ptr<platform::db::Recordset>& rs, std::string& source,
               bool moveFirst, bool moveLast) {
  return OpenQuery(session.MainDb(), rs, source, moveFirst, moveLast);
}

std::string GetMessage(const Model& model, platform::db::Database& db, const std::string& key) {
  std::string sql = std::string(model.getMessageSelectsTextOnly ? "SELECT About.About" : "SELECT *") +
                    " From About WHERE About.Resorse=" + SqlText(key) + ";";
  std::unique_ptr<platform::db::Recordset> rs;
  try {
    if (!OpenQuery(db, rs, sql, true, false)) return "Could not open:" + key;
    return rs->Get("About").ToString();
  } catch (const vb::RuntimeError& e) {
    return "GetMessage " + e.Description();
  }
}

std::string GetMessage(Session& session, const std::string& key) {
  // MainDb raises on a closed session before the other GetMessage has entered its own try, so this
  // one catches that.
  try {
    return GetMessage(session.Profile(), session.MainDb(), key);
  } catch (const vb::RuntimeError& e) {
    return "GetMessage " + e.Description();
  }
}

}  // namespace vyr::modVyr
