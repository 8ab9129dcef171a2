#pragma once
// Creating a record: the next number from the kind's counter in table
// LastNo (modules and scripts share the 'Module' counter) and the header
// row in the kind's header table.
#include <cstdint>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace vyr::records {

// True when the header row was added; number receives the new record's
// number. A counter or header table that cannot be opened gives False
// without a message; any other failure the box titled "Add Header".
bool AddHeader(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
               const std::string& kind, int32_t& number, const std::string& description);

}  // namespace vyr::records
