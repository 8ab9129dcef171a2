#pragma once
// The image engine's tests: a database file in a temporary folder (a small
// fixture of the memory-map tables, or copies of a model's shipped
// databases), the program side of the link from the link tests, and the
// simulated module on a pseudo-terminal with its memory in reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedPrompter.h"
#include "sim/PtyModule.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "vyr/store/ScriptEnv.h"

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

using Notifier = vyr::test::Notifier;

class ImageTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // The fixture database with these cells (each cell's bytes in the byte
  // map, keyed cells in the memory map), for the model.
  void UseFixture(const std::vector<Cell>& cells, vyr::DeviceModel model = vyr::DeviceModel::Taldo);
  // Copies of the model's shipped debug databases.
  void UseShipped(vyr::DeviceModel model);

  // Starts the module and opens the port; the module stays quiet afterwards.
  void Connect();
  // The image recordset of one script, as the callers open it.
  platform::db::Recordset& Image(const std::string& script = "7");
  // Every row of the image from the file, ordered by address and kind.
  std::vector<Row> Rows(const std::string& script = "7", const std::string& kindPrefix = "");
  // Adds rows straight into the file.
  void AddRow(int32_t add, const std::string& ty, const std::string& datSend, const char* cmdRec = nullptr,
              const std::string& script = "7");
  void Exec(const std::string& sql);

  template <class F>
  auto WithSim(F&& f) {
    return peer_->With(std::forward<F>(f));
  }
  size_t RequestsSeen();
  std::vector<std::string> RequestsSince(size_t from);

  size_t Traced(const std::string& text) const { return program_->trace.Count(text); }
  std::string StatusLine() const { return program_->bar.labStatus(); }

  fs::path dir_;
  vyr::Model model_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<platform::db::Recordset> memMap_;
  std::unique_ptr<sim::PtyModule> peer_;
  std::unique_ptr<vyr::test::Program> program_;
  platform::ui::ScriptedPrompter prompter_;
  Notifier notifier_;
  std::unique_ptr<vyr::ScriptEnv> env_;
  std::unique_ptr<platform::db::Recordset> image_;
  std::string imageScript_;

 private:
  void Open(const fs::path& front);
};

}  // namespace imagetest
