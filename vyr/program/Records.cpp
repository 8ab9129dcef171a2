#include "vyr/program/Records.h"

#include <memory>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyrDb.h"
#include "vyr/core/modVyrSql.h"

namespace vyr::records {

bool AddHeader(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
               const std::string& kind, int32_t& number, const std::string& description) {
  try {
    // Modules and scripts draw from one counter: a module's image is the
    // script of the module's number.
    const std::string counter = (kind == "Module" || kind == "Script") ? "Module" : kind;
    std::unique_ptr<platform::db::Recordset> rs;
    std::string source = "Select * from LastNo where type = " + SqlText(counter);
    if (!modVyr::OpenQuery(db, rs, source, false, false)) return false;
    rs->MoveFirst();
    const int32_t next = vb::CLng(rs->Get("LastNo")) + 1;
    rs->Edit();
    rs->Set("LastNo", vb::Value(next));
    rs->Update();
    rs.reset();
    number = next;

    source = "Select * from " + kind + "Header";
    if (!modVyr::OpenQuery(db, rs, source, false, false)) return false;
    const vb::Date now = vb::Now();
    rs->AddNew();
    rs->Set(kind, vb::Value(next));
    rs->Set("Description", vb::Value(description));
    rs->Set("Date", vb::Value(now));
    if (model.headerHasTime)
      rs->Set("Time", vb::Value(vb::TimeSerial(vb::Hour(now), vb::Minute(now), vb::Second(now))));
    rs->Update();
    return true;
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    prompter.MsgBox(e.Description(), platform::ui::vbCritical, "Add Header");
    return false;
  }
}

}  // namespace vyr::records
