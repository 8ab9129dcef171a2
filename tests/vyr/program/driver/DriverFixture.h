#pragma once
// The drivers' tests: the programming fixture with a watch on the link's
// trace (to act at a given request, as a module or a user would), the
// requests the module saw since a mark, the values the module's memory
// holds for memory keys, and small block tables of the tests' own.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/core/link/Report.h"
#include "vyr/program/Blocks.h"

namespace programtest {

// Every trace line goes on to the fixture's trace after onLine saw it.
struct WatchedTrace : vyr::TraceSink {
  vyr::TraceSink* next = nullptr;
  std::function<void(const std::string&)> onLine;
  void AddMessage(const std::string& text) override {
    if (onLine) onLine(text);
    next->AddMessage(text);
  }
};

class DriverTest : public ProgramTest {
 protected:
  void TearDown() override;

  // Use(model), then Connect(), then a new module record.
  void Start(vyr::DeviceModel model, vyr::Edition edition = vyr::Edition::Debug);
  // Calls f with each trace line while the code runs (sent frames end in
  // "(sent)").
  void Watch(std::function<void(const std::string&)> f);
  // Lines of a request the link sent.
  static bool IsSent(const std::string& line, const std::string& request);

  // The module's requests from here on: Mark() then Sent().
  void Mark() { mark_ = RequestsSeen(); }
  std::vector<std::string> Sent() { return RequestsSince(mark_); }
  static size_t CountOf(const std::vector<std::string>& requests, const std::string& request);

  // The value the module's memory holds for a memory key, decoded as the
  // image decodes it (read through an image of its own).
  vb::Value ModuleValue(const std::string& key);
  // Data rows of the current image at or above address.
  int RowsFrom(int32_t address, const std::string& kindPrefix = "");

  int32_t Resets() {
    return WithSim([](sim::Module& m) { return m.Resets(); });
  }

  WatchedTrace watched_;
  size_t mark_ = 0;
};

// Blocks of the tests: they write a key, fail, or raise a run-time error,
// and note that they ran.
struct TestBlocks {
  static std::vector<std::string> ran;
  // What WritesCells writes, by memory key.
  static std::vector<std::pair<std::string, vb::Value>> cells;
  static bool WritesCells(vyr::program::ProgramEnv& env, platform::db::Recordset& settings,
                          platform::db::Recordset& image, std::string& moduleId);
  static bool WritesItsMark(vyr::program::ProgramEnv& env, platform::db::Recordset& settings,
                            platform::db::Recordset& image, std::string& moduleId);
  static bool Fails(vyr::program::ProgramEnv& env, platform::db::Recordset& settings,
                    platform::db::Recordset& image, std::string& moduleId);
  static bool Raises(vyr::program::ProgramEnv& env, platform::db::Recordset& settings,
                     platform::db::Recordset& image, std::string& moduleId);
};

// Readers of the tests: they note that they ran and what pcSpecial was.
struct TestReaders {
  static bool Notes(vyr::program::ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                    platform::db::Recordset& image, std::string& moduleId);
  static bool Fails(vyr::program::ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                    platform::db::Recordset& image, std::string& moduleId);
  // As a reader does on a damaged reply: an overflow (run-time error 6).
  static bool Overflows(vyr::program::ProgramEnv& env, const bool& pcSpecial, platform::db::Recordset& settings,
                        platform::db::Recordset& image, std::string& moduleId);
};

}  // namespace programtest
