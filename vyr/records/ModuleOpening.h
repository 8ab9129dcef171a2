#pragma once
// Window: vyr/records/forms/VYR.h
// What opening a module definition does to the database, apart from its
// window (forms/VYR): the rows the window holds open and the opening's
// writes in the order and commits the window relies on. The window gives
// the steps that show and ask.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"

namespace vyr::records {

// The recordsets of one open module definition.
struct ModuleRows {
  std::unique_ptr<platform::db::Recordset> header;        // its ModuleHeader row
  std::unique_ptr<platform::db::Recordset> scriptHeader;  // its script's ScriptHeader row
  std::unique_ptr<platform::db::Recordset> results;       // its settings
  std::unique_ptr<platform::db::Recordset> image;         // its image rows
  // Both header rows were reached, so closing may stamp them.
  bool HeadersOpen() const { return header && scriptHeader; }
  // Closes what is open; closing what is already gone changes nothing.
  void Close();
};

// What the window does at each step of the opening.
struct ModuleOpeningSteps {
  // The header was found: its description and serial number (0 for none).
  std::function<void(const std::string& description, int32_t serialNo)> showHeader;
  // A module marked "Verify": the wizard's check, then, once the settings
  // the module does not use are gone, the trim items chosen from the rest.
  std::function<void(platform::db::Recordset& results)> verify;
  std::function<void(platform::db::Recordset& results)> trimItems{};
  // Draws the diagram; False when the settings draw none (a new module).
  std::function<bool()> draw;
  // The New Module wizard for a module with nothing to draw: the
  // description it gives the module, or nothing when it did not finish.
  std::function<std::optional<std::string>(platform::db::Recordset& results)> newModule;
  // A New Module wizard that ended before it stored a standard (closed on
  // its first page): the record New made goes again; null keeps it.
  std::function<void()> discard{};
};

// Opens module id's rows into rows. Its script header is made when missing
// and takes the module's description. A "Verify" row is acted on (verify,
// the unused settings removed, trim items, the row deleted, draw) in the
// opening's one commit, the row last, so that a run cut short runs again at
// the next open; the New Module wizard, which waits for the user, runs
// after that commit. False, after a box titled "Module", when the header is
// missing or the script header cannot be found once made; False too, after
// discard, when the wizard chose no standard.
bool OpenModuleRows(platform::db::Database& db, platform::ui::Prompter& prompter, int32_t id, ModuleRows& rows,
                    const ModuleOpeningSteps& steps);

}  // namespace vyr::records
