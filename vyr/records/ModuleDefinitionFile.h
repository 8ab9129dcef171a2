#pragma once
// The module definition file (.vyr): every settings row of a module and the
// user lookup tables its settings name, in exchange records. Both models
// write and read the same layout; what differs is the small rules table of
// ModuleDefinitionFile.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Printer.h"
#include "vyr/records/ExchangeEnv.h"

namespace vyr::records {

// The device's four table slots and which settings keys claim them: input
// tables ("A1TableL", "A2TableL", "D1TableL", "D2TableL", the next free
// slot each, in that order) and equation tables ("E0TableL" to "E3TableL",
// the slot of the digit).
struct TableSlots {
  std::array<std::string, 4> code{"None", "None", "None", "None"};
  std::array<std::string, 4> key{};
  // An equation table that took a slot an input table of another code held:
  // the file could carry only one of them.
  std::vector<std::string> conflicts;
  int inputCount = 0;

  // Feeds one settings row (rows in key order).
  void Add(const std::string& settingsKey, const std::string& value);
};

// Writes the file for module id: the settings rows in key order and a
// section per used user table. Taldo adds ".vyr" to a path without it (path
// changes too). A text the format cannot carry, or two tables that claim one
// slot, refuse the export with a message and write no file. Failures are
// shown ("Export VYR Module Definition").
void ExportModuleDefinition(const ExchangeEnv& env, int32_t id, std::string& path);
// Print mode: asks for each used user table whether to print its values and
// prints them at the printer's position, continuing the caller's layout.
void ExportModuleDefinition(const ExchangeEnv& env, int32_t id, platform::ui::Printer& printer,
                            const std::string& header, int16_t& pageNo, int16_t& top);

// Reads the file into a new module record (with its tables and the one-shot
// "Verify" row) and opens its window. A file that fails part way stores
// nothing; the message names the file and the line. Duplicate keys (the
// first one is kept), unknown keys (left out) and values the model cannot
// take are told after the import. Returns the new module's number, 0 when
// nothing was stored.
int32_t ImportModuleDefinition(const ExchangeEnv& env, const std::string& path);

}  // namespace vyr::records
