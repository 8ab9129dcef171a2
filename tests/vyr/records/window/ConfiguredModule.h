#pragma once
// The configured module of the module window's tests and screenshots.
#include <map>
#include <string>

#include "platform/db/Database.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "vyr/core/Model.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::test {

// A configured definition: the round trip's CH1 4-20 mA module (output and
// RLY1 from CH1) with pictures the diagram knows and, on request, RLY1
// fed from M5 and latching, reset by P1.
inline std::map<std::string, std::string> Configured(vyr::DeviceModel device, platform::db::Database& db,
                                                     bool latch = false) {
  std::map<std::string, std::string> settings;
  for (const auto& [key, value] : roundtrip::DefinitionNamed("display-a1/Dc4_20").Settings(device, db))
    settings[key] = value;
  settings["A1Graphi"] = "A1MilAmp";
  settings["O1Graphi"] = "O1Transm";
  settings["R1Graphi"] = "R1Direct";
  settings["E5EngMin"] = "0";
  settings["E5EngMax"] = "1";
  settings["E5EngUnt"] = "bar";
  if (latch) {
    settings["R1Graphi"] = "R1DirLon";
    settings["R1Action"] = device == vyr::DeviceModel::Taldo ? "Dir.LatOn" : "Latch";
    settings["R1Source"] = device == vyr::DeviceModel::Taldo ? "M5 " : "m5 ";
    settings["ObjReset"] = "D1";
  }
  return settings;
}

// Record id, "Tank A" of serial number 4711, with the configured settings.
inline void InsertConfigured(vyr::DeviceModel device, platform::db::Database& db, int32_t id) {
  const std::string module = std::to_string(id);
  db.Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + module + ", 'Tank A', 4711)");
  for (const auto& [key, value] : Configured(device, db))
    db.Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (" + module + ", " + vyr::SqlText(key) + ", " +
               vyr::SqlText(value) + ")");
}

}  // namespace vyr::test
