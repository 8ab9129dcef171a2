#pragma once
// The settings store's tests run each case on real SQLite files in a
// temporary folder: a small fixture of the definition tables (no rows but
// the case's own), and copies of the shipped databases of both models (the
// debug and the end-user front database, each with its data database
// attached), so that every SQL text meets the shipped schema and rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/platform/db/Fixture.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/store/StoreEnv.h"

namespace storetest {

namespace fs = std::filesystem;

enum class Source { Fixture, ShippedEdit, ShippedRun };

struct Backend {
  vyr::DeviceModel model;
  Source source;
  std::string name;  // test-name suffix
};
// gtest prints a backend by its name.
inline void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }
std::vector<Backend> AllBackends();
std::vector<Backend> ShippedBackends();

// Runs sql on a file directly (for triggers).
using dbtest::RawExec;

// What reached the trace, without the time that follows each error line.
class TraceLines : public vyr::TraceSink {
 public:
  void AddMessage(const std::string& text) override;
  std::vector<std::string> lines;
};

using Rows = std::map<std::string, std::optional<std::string>>;

class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Shipped() const { return GetParam().source != Source::Fixture; }
  // Runs an action statement on the front database (attached tables too).
  void Exec(const std::string& sql);
  // The file that holds Module, Look and LookHeader.
  fs::path DataFile() const { return dataFile_; }
  fs::path FrontFile() const { return frontFile_; }

  // The dynaset of one module's settings, as the module window opens it.
  std::unique_ptr<platform::db::Recordset> OpenResults(const std::string& module = "7");
  // Adds settings rows of a module directly.
  void AddRows(const Rows& rows, const std::string& module = "7");
  // The module's rows as the file holds them now.
  Rows RowsOf(const std::string& module = "7");
  // Adds a lookup table with n points (E 0 to n-1, Out from outs or E).
  void AddLookTable(int32_t look, const std::string& cde, const std::string& description, int n,
                    const std::vector<float>& outs = {});
  // One column of every row of a query on the front database, as text.
  std::vector<std::string> Column(const std::string& sql);

  // Kind-4 reports: each ticks Debug and reaches the trace.
  std::vector<std::string> Reports() const { return trace_.lines; }
  bool DebugTicked() { return report_.Switches().debug; }
  std::string StatusLine() const { return bar_.labStatus(); }

  fs::path dir_;
  fs::path frontFile_, dataFile_;
  vyr::Model model_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  vyr::StatusBarText bar_;
  vyr::Status status_{bar_};
  vyr::Report report_{status_};
  TraceLines trace_;
  platform::ui::ScriptedPrompter prompter_;
  std::unique_ptr<vyr::StoreEnv> env_;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

}  // namespace storetest
