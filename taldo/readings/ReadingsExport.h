#pragma once
// The readings export file: one readings log as text for other programs,
// the units line in write form and one line per row in print form, CR LF
// after each. Numbers are written with "." as the decimal separator
// whatever the locale, so that the file reads the same everywhere.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

namespace vyr::taldo::OpenNewProcedures {

// A unit as a log keeps and shows it: the text up to its first NUL (a
// module whose unit memory is blank hands over eight of them).
std::string UnitText(std::string text);

// Writes log readId to path (replaced when it exists). Failures show a box
// titled "Export Readings"; a log without rows gives the units line alone.
void ExportReadings(platform::db::Database& db, platform::ui::Prompter& prompter, int32_t readId,
                    const std::string& path, const std::function<void(bool busy)>& hourglass = {});

}  // namespace vyr::taldo::OpenNewProcedures
