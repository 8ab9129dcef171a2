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
// The table of slot of the image: the system table it holds as it was
// downloaded, else a new table record made from it; code receives its Cde.
bool ReadTable(ProgramEnv& env, vb::Integer slot, std::string& code, platform::db::Recordset& image,
               const std::string& moduleId);
// The code of the system table whose description slot's description cell
// holds (cut to the cell's length); empty when none matches. A system
// table keeps no table record of its own in the module: its description
// is all that names it.
std::string SystemTableOfSlot(ProgramEnv& env, vb::Integer slot, platform::db::Recordset& image,
                              const std::string& moduleId);
// The slot of the last table a channel formula names ("@n" is slot n + 1);
// 0 when it names none.
vb::Integer LastFormulaTableSlot(const std::string& formula);
// a + (b - a) x (percent / 100), in double precision.
vb::Single PercentPoint(vb::Integer percent, vb::Single a, vb::Single b);

// The slot rule the blocks share during one programming run. ProgramAll
// clears TableSlotsUsed; the input blocks (analog before pulse) take the
// next slot for each table they open; the equation's table Ei has the fixed
// slot i + 1, which must not have gone to an input.
inline constexpr vb::Integer kTableSlots = 4;

// "T" n "About": the description of the table in slot n.
std::string TableAboutKey(vb::Integer slot);
// Writes the table's description into its slot (LastWriteResult keeps the
// write's result).
void WriteTableAbout(ProgramEnv& env, vb::Integer slot, const std::string& description,
                     platform::db::Recordset& image, const std::string& moduleId);
// True while an input's table still fits into the module's slots; the
// pulse-input block asks before it takes one.
bool InputTableSlotLeft(const ProgramState& state);
// An input's table takes the next slot: TableSlotsUsed + 1, now counted.
vb::Integer TakeInputTableSlot(ProgramState& state);
// The slot of the equation's table (0 to 3): True with slot = table + 1;
// False when an input holds that slot, after reporting "Table 0is used by
// an input and the equation. " and the "Look" message (kind 4).
bool ClaimEquationTableSlot(ProgramEnv& env, vb::Integer table, vb::Integer& slot);

}  // namespace vyr::program
