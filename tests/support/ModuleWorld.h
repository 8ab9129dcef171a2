#pragma once
// The world of the image and programming tests: a model's databases in a
// temporary folder (real SQLite files), the program side of the link, the
// model's simulated module on a pseudo-terminal with its memory in reach,
// and the image engine's environment over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedPrompter.h"
#include "sim/PtyModule.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "vyr/core/Model.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::test {

class ModuleWorld : public ::testing::Test {
 protected:
  void TearDown() override;

  // The profile (with the tests' short waits) and a new temporary folder.
  void NewWorld(DeviceModel model, Edition edition = Edition::Debug);
  // Copies of the model's shipped debug front and data databases in the
  // folder; returns the front database's path.
  std::filesystem::path CopyShipped();
  // Opens the front database and its memory map, starts the simulated
  // module (its unsolicited traffic every 200 ms, so that the mode comes
  // early in the mode wait) and the program side of the link.
  void Open(const std::filesystem::path& front);
  // Opens the port and waits for the module's mode; the module then sends
  // nothing unasked.
  void Connect();

  template <class F>
  auto WithSim(F&& f) {
    return peer_->With(std::forward<F>(f));
  }
  // The module's memory bytes.
  std::string SimMemory(uint16_t address, size_t count);
  size_t RequestsSeen();
  std::vector<std::string> RequestsSince(size_t from);

  size_t Traced(const std::string& text) const { return program_->trace.Count(text); }
  const std::vector<std::string>& TraceLines() const { return program_->trace.lines; }
  std::string StatusLine() const { return program_->bar.labStatus(); }
  void Exec(const std::string& sql);

  std::filesystem::path dir_;
  Model model_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<platform::db::Recordset> memMap_;
  std::unique_ptr<sim::PtyModule> peer_;
  std::unique_ptr<Program> program_;
  platform::ui::ScriptedPrompter prompter_;
  Notifier notifier_;
  std::unique_ptr<ScriptEnv> script_;
};

}  // namespace vyr::test
