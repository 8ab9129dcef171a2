#pragma once
// Settings by memory key: a value is written into or read from the image's
// data row of the key in the coding of the cell's DataType, or read and
// written straight in the module. Texts of DataType 51 to 57 are held in
// the data row as the nibble text of their characters' codes, as reading a
// module back and downloading treat those cells.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

bool ScriptWriteValueTo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                        const vb::Value& value, const std::string& key);
bool ScriptWriteTxtValueTo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                           const std::string& value, const std::string& key);
// The decoded value, or the Boolean False on any failure.
vb::Value ScriptReadValue(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                          const std::string& key, const bool& noDeviceRead);
// The value as display text, or "" on any failure.
std::string ScriptReadText(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                           const std::string& key);
// Whether the image's data row of the key holds only zero bytes, as a part
// of the module's memory that was never programmed does. False when the
// image has no row for it.
bool ScriptCellBlank(ScriptEnv& env, platform::db::Recordset& image, const std::string& key);
bool ReadVyrViaKey(ScriptEnv& env, vb::Value& value, const std::string& key);
bool WriteVyrViaKey(ScriptEnv& env, const vb::Value& value, const std::string& key);

}  // namespace vyr::modVyrScript
