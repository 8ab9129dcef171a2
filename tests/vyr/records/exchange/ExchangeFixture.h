#pragma once
// The exchange-file tests: copies of a model's shipped databases in a
// temporary folder (so every SQL text meets the shipped schema and rows), an
// ExchangeEnv over them that keeps what it was asked to show, and helpers
// that put records in and read them back from the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompter.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/records/ExchangeEnv.h"

namespace exchangetest {

namespace fs = std::filesystem;

// What reached the trace, without the time that follows each error line.
class TraceLines : public vyr::TraceSink {
 public:
  void AddMessage(const std::string& text) override;
  std::vector<std::string> lines;
};

// A database of one model.
class Program {
 public:
  Program(vyr::DeviceModel model, const fs::path& dir);

  vyr::records::ExchangeEnv& Env() { return *env_; }
  platform::ui::ScriptedPrompter& Prompter() { return prompter_; }
  const vyr::Model& Profile() const { return model_; }

  // A module with these settings (a Null value for nullopt); its number.
  int32_t AddModule(const std::map<std::string, std::optional<std::string>>& settings,
                    const std::string& description = "Test module");
  // A user (or system) table of 101 points In = e * inStep, Out = outs(e);
  // its code is "Tab" and its number.
  std::string AddTable(const std::string& description, float inStep, float (*out)(int), bool system = false);
  // A script of data rows (address, DatSend); its number.
  int32_t AddScript(const std::vector<std::pair<int16_t, std::string>>& rows);

  // The module's settings as the file holds them (Null as nullopt).
  std::map<std::string, std::optional<std::string>> Settings(int32_t module);
  // The points (In, Out) of the table of code cde, in E order.
  std::vector<std::pair<float, float>> Points(const std::string& cde);
  // One column of every row of a query, as text ("<Null>" for Null).
  std::vector<std::string> Column(const std::string& sql);
  // The number of rows a query gives.
  size_t Count(const std::string& sql);
  void Exec(const std::string& sql);

  // Answers of the boxes still to come, the boxes asked, the trace.
  const std::vector<platform::ui::ScriptedPrompter::Asked>& Boxes() const { return prompter_.Calls(); }
  std::string LastBox() const { return prompter_.Calls().empty() ? "" : prompter_.Calls().back().prompt; }
  const std::vector<std::string>& Trace() const { return trace_.lines; }
  std::string StatusLine() const { return bar_.labStatus(); }

  std::vector<std::pair<std::string, int32_t>> opened;  // record windows opened
  std::vector<std::string> shownMessages;               // ShowMsg texts
  bool toolWindowOpen = false;                          // a window with an empty Tag

 private:
  vyr::Model model_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  vyr::StatusBarText bar_;
  vyr::Status status_{bar_};
  vyr::Report report_{status_};
  TraceLines trace_;
  platform::ui::ScriptedPrompter prompter_;
  std::unique_ptr<vyr::records::ExchangeEnv> env_;
};

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Program& Use(vyr::DeviceModel model);
  // A path in the test's folder.
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // The bytes of a file ("<missing>" when there is none).
  std::string FileBytes(const std::string& path) const;
  void WriteFile(const std::string& path, const std::string& bytes) const;

  fs::path dir_;
  std::vector<std::unique_ptr<Program>> programs_;
};

// The 101 point lines "In,Out\r\n" of a table whose points are In = e * inStep
// and Out = out(e), numbers written as the integers they are.
std::string PointLines(int inStep, int (*out)(int));

}  // namespace exchangetest
