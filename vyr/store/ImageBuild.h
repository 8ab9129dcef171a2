#pragma once
// The image builders: reading a range of the module into read rows,
// cutting the cells' values out of the replies into data rows, and turning
// data rows into the pointer reads and writes of a download.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

// Replaces the range's "a" and "b" rows by fresh reads of every cell from
// start to the end of the cell that holds end.
bool MakeMemBlockRead(ScriptEnv& env, platform::db::Recordset& image, const std::string& script, vb::Integer start,
                      vb::Integer end, bool mustRead);

// Rebuilds the "d" rows of start..end from the "b" rows. A cell whose bytes
// were asked for but not all read gets no data row, and the build then
// reports it and ends with False once the other cells are written.
bool MakeMemBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                  vb::Integer end);

// The current row of a read-row recordset, without moving.
bool ParseReadRecord(platform::db::Recordset& rows, vb::Integer& address, bool& binary, std::string& data);
bool GetCurrentRow(platform::db::Recordset& rows, vb::Integer& address, std::string& request);

// Turns the "d" rows of start..end into "z1" pointer reads and "z2" writes.
bool UpdateToGo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                vb::Integer end, const bool& mustReadPacked);

}  // namespace vyr::modVyrScript
