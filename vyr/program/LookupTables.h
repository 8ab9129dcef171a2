#pragma once
// The module's four lookup-table slots: downloading an open table into a
// slot of the image, reading a slot back into a new table record, and the
// input value of a table point.
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Writes the table (its 101 Look rows ordered by E, as OpenLookTable left
// them) into slot 1 to 4 of the image, its outputs converted by unitIndex.
// Closes the table's recordset.
void ProgramTable(ProgramEnv& env, vb::Integer unitIndex, vb::Single span,
                  std::unique_ptr<platform::db::Recordset>& table, vb::Integer slot, platform::db::Recordset& image,
                  const std::string& moduleId);
// Makes a new table record from slot of the image; code receives its Cde.
bool ReadTable(ProgramEnv& env, vb::Integer slot, std::string& code, platform::db::Recordset& image,
               const std::string& moduleId);
// a + (b - a) x (percent / 100).
vb::Single PercentPoint(vb::Integer percent, vb::Single a, vb::Single b);

}  // namespace vyr::program
