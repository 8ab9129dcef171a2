#pragma once
// The script data file (.vys): the data rows of a debug script, one line per
// memory address with the value decoded by the address's data type.
#include <cstdint>
#include <string>

#include "vyr/records/ExchangeEnv.h"

namespace vyr::records {

// How a data type's value is written and read.
enum class ValueClass {
  NoData,      // "No data required"
  Word,        // 16-bit, written unsigned 0 to 65535
  Integer,     // signed 16-bit
  Long,        // signed 32-bit
  Single,      // single precision
  Byte,        // 0 to 255
  Text,        // the stored text itself
  UnknownText, // written "Unknown DT:" and the type, read back as text
  Unknown,     // written "Unknown DT:" and the type, read as "DT??:" and the type
};
// Of the models' codes only 25 differs (DataTypeTable::hasType25).
ValueClass ValueClassOf(const DataTypeTable& types, int dataType);

// Writes the data rows of script scriptId to path. A script without data
// rows or a row without data writes no file. Failures are shown ("Export
// Script to a File").
void ExportScript(const ExchangeEnv& env, int32_t scriptId, const std::string& path);

// Reads the file into a new script and opens its window. A line that does
// not convert is reported (kind 4) and left out, as is a second line of an
// address; one box names the file, the lines left out and their count. A
// file of which no line could be read stores nothing. Returns the new
// script's number, 0 when nothing was stored.
int32_t ImportScript(const ExchangeEnv& env, const std::string& path);

}  // namespace vyr::records
