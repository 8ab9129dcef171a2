#pragma once
// The image engine's tests in the module world (tests/support): a small
// fixture of the memory-map tables, or copies of a model's shipped
// databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/Recordset.h"
#include "tests/support/ModuleWorld.h"

namespace imagetest {

namespace fs = std::filesystem;

// A cell of the fixture's byte map: its first address, DataType, whether a
// memory group may start there, and its memory key ("" for none).
struct Cell {
  int32_t address;
  int dt;
  std::string key = "";
  bool head = false;
};

// One image row as the tests compare them.
using Row = std::tuple<int32_t, std::string, std::string>;  // Add, Ty, DatSend

class ImageTest : public vyr::test::ModuleWorld {
 protected:
  void TearDown() override;

  // The fixture database with these cells (each cell's bytes in the byte
  // map, keyed cells in the memory map), for the model.
  void UseFixture(const std::vector<Cell>& cells, vyr::DeviceModel model = vyr::DeviceModel::Taldo);
  // Copies of the model's shipped debug databases.
  void UseShipped(vyr::DeviceModel model);

  // The image recordset of one script, as the callers open it.
  platform::db::Recordset& Image(const std::string& script = "7");
  // Every row of the image from the file, ordered by address and kind.
  std::vector<Row> Rows(const std::string& script = "7", const std::string& kindPrefix = "");
  // Adds rows straight into the file.
  void AddRow(int32_t add, const std::string& ty, const std::string& datSend, const char* cmdRec = nullptr,
              const std::string& script = "7");

  // The image tests' name for the engine's environment.
  std::unique_ptr<vyr::ScriptEnv>& env_ = script_;
  std::unique_ptr<platform::db::Recordset> image_;
  std::string imageScript_;
};

}  // namespace imagetest
