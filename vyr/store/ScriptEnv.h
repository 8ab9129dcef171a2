#pragma once
// What the memory image engine (module modVyrScript) reaches: the main
// database, the memory map, the link to the module, the status bar and flags,
// the trace, message boxes and the model's profile. The program builds one
// from its session and main window; tests from a database file in a
// temporary folder and a simulated module on a pseudo-terminal.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/UserNotifier.h"

namespace vyr {

// The SelectOption window's Run: index in and out, True on OK.
using SelectOptionRun = std::function<bool(int16_t& index, const std::vector<std::string>& options,
                                           const std::string& caption, const std::string& message)>;

struct ScriptEnv {
  const Model& model;
  platform::db::Database& mainDb;
  platform::db::Recordset& memMapRs;
  Link& link;
  Status& status;
  Report& report;
  platform::ui::Prompter& prompter;
  UserNotifier& notifier;  // DataTypeSize's and the single text's own reports, beeps
  SelectOptionRun selectOption;
  // LastToGoData: the data of the last write row made (the Merin to-go
  // builder completes short runs from it).
  std::string LastToGoData;
  // Lets pending window events run once (DoEvents).
  std::function<void()> doEvents;
  // Told, beside the progress bar, the rows a build has done of the rows
  // it has to do (the script window shows them); may be unset. A build
  // that walks the memory map makes rows it cannot count before its end:
  // it tells the rows made so far with toDo kRowsToDoUnknown.
  std::function<void(int32_t done, int32_t toDo)> rowsDone = {};
  static constexpr int32_t kRowsToDoUnknown = -1;
};

}  // namespace vyr
