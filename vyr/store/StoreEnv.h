#pragma once
// What the settings store reaches beyond the recordsets it is handed: the
// main database, the ReportMessage routing, the message box and the model's
// profile. The program builds one from its session; tests from a database
// file in a temporary folder and a scripted prompter.
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"

namespace vyr {

struct StoreEnv {
  const Model& model;            // ProgramTitle, source names
  platform::db::Database& mainDb;
  Report& report;
  platform::ui::Prompter& prompter;
};

}  // namespace vyr
