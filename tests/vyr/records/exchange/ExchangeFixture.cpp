/*
 * Gives the exchange tests a working program over private copies of the shipped databases and
 * keeps what that program shows. A Program copies and opens its database, then wires the callbacks
 * of its ExchangeEnv to its own records, so a test imports or exports through Env() and reads the
 * outcome from the boxes, the trace, the status line and the tables. Records are added in two
 * steps, first the header, which yields the number, then the rows that carry it. ExchangeTest owns
 * the folder and the programs, and must drop the programs before it deletes the folder.
 */
#include "tests/vyr/records/exchange/ExchangeFixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"

namespace exchangetest {

namespace {

// Resolving the link to the running binary finds the data folder beside it, whatever the working
// directory is.
fs::path ExeFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

void TraceLines::AddMessage(const std::string& text) {
  // The time is a blank and eight characters: "x 12:34:56" has its blank ninth from the end and
  // becomes "x". Text without a blank there is kept whole.
  lines.push_back(text.size() >= 9 && text[text.size() - 9] == ' ' ? text.substr(0, text.size() - 9) : text);
}

Program::Program(vyr::DeviceModel model, const fs::path& dir) : model_(vyr::ModelProfile(model, vyr::Edition::Debug)) {
  const fs::path shipped = ExeFolder() / "data" / (model == vyr::DeviceModel::Taldo ? "taldo" : "merin");
  fs::create_directories(dir);
  // copy_file without options throws when the target exists, so a Program needs a folder of its
  // own; Use sees to that.
  for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir / name);
  ws_ = std::make_unique<platform::db::Workspace>();
  db_ = ws_->OpenDatabase((dir / "VyrEdit.db").string());
  report_.SetTraceSink(&trace_);
  env_ = std::make_unique<vyr::records::ExchangeEnv>(
      vyr::records::ExchangeEnv{vyr::StoreEnv{model_, *db_, report_, prompter_}, {}, {}, {}, {}, {}});
  // The callbacks capture this, so a Program must stay at its address while its env lives.
  env_->showStatus = [this](const std::string& text) { status_.ShowStatus(text); };
  env_->openRecordWindow = [this](const std::string& kind, int32_t number) { opened.emplace_back(kind, number); };
  // Read at the time of the call, so a test can set toolWindowOpen after the Program is built.
  env_->emptyTagWindowOpen = [this] { return toolWindowOpen; };
  env_->showMsg = [this](const std::string& text) { shownMessages.push_back(text); };
}

int32_t Program::AddModule(const std::map<std::string, std::optional<std::string>>& settings,
                           const std::string& description) {
  platform::db::WriteBatch batch(ws_.get());  // one commit, not one a row
  int32_t number = 0;
  // AddHeader hands back the new number, which the rows below need. A failure throws, so that no
  // test runs on with number 0.
  if (!vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Module", number, description))
    throw std::runtime_error("AddHeader failed");
  for (const auto& [key, value] : settings)
    Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(number) + ", " + vyr::SqlText(key) +
         ", " + (value ? vyr::SqlText(*value) : std::string("Null")) + ")");
  return number;
}

std::string Program::AddTable(const std::string& description, float inStep, float (*out)(int), bool system) {
  platform::db::WriteBatch batch(ws_.get());  // one commit, not one a row
  int32_t number = 0;
  if (!vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Look", number, description))
    throw std::runtime_error("AddHeader failed");
  const std::string cde = "Tab" + std::to_string(number);
  // The code follows from the number, so it can be set only once the header exists: table 12
  // becomes "Tab12".
  Exec("UPDATE LookHeader SET Cde = " + vyr::SqlText(cde) + ", System = " + (system ? "True" : "False") +
       " WHERE Look = " + std::to_string(number));
  auto rs = db_->OpenRecordset("SELECT Look.* FROM Look WHERE Look.Look = " + std::to_string(number));
  for (int16_t e = 0; e < 101; ++e) {
    rs->AddNew();
    rs->Set("Look", vb::Value(number));
    rs->Set("E", vb::Value(e));
    // With inStep 0.5 the 101 points run from In 0 to In 50.
    rs->Set("In", vb::Value(static_cast<float>(e) * inStep));
    rs->Set("Out", vb::Value(out(e)));
    rs->Set("Mark", vb::Value(false));
    rs->Update();
  }
  return cde;
}

int32_t Program::AddScript(const std::vector<std::pair<int16_t, std::string>>& rows) {
  platform::db::WriteBatch batch(ws_.get());  // one commit, not one a row
  int32_t number = 0;
  if (!vyr::recordkeeping::AddHeader(model_, *db_, prompter_, "Script", number, "Test script"))
    throw std::runtime_error("AddHeader failed");
  for (const auto& [add, datSend] : rows)
    Exec("INSERT INTO Script (Script, \"Add\", Ty, DatSend) VALUES (" + std::to_string(number) + ", " +
         std::to_string(add) + ", 'd', " + vyr::SqlText(datSend) + ")");
  return number;
}

std::map<std::string, std::optional<std::string>> Program::Settings(int32_t module) {
  std::map<std::string, std::optional<std::string>> out;
  auto rs = db_->OpenRecordset("SELECT Module.Key, Module.txtValue FROM Module WHERE Module.Module = " +
                               std::to_string(module));
  for (; !rs->Eof(); rs->MoveNext()) {
    const vb::Value v = rs->Get("txtValue");
    // Null is tested before the conversion to text, which keeps a Null setting apart from an empty
    // one.
    out[vyr::modVyr::VarToStr(rs->Get("Key"))] = v.IsNull() ? std::nullopt : std::optional(vyr::modVyr::VarToStr(v));
  }
  return out;
}

std::vector<std::pair<float, float>> Program::Points(const std::string& cde) {
  std::vector<std::pair<float, float>> out;
  // Points are stored under the table's number, so the code is looked up in the header. Without
  // ORDER BY the row order would be open and comparing two tables would mean nothing.
  auto rs = db_->OpenRecordset(
      "SELECT Look.In, Look.Out FROM Look INNER JOIN LookHeader ON Look.Look = LookHeader.Look WHERE LookHeader.Cde = " +
      vyr::SqlText(cde) + " ORDER BY Look.E");
  for (; !rs->Eof(); rs->MoveNext()) out.emplace_back(vb::CSng(rs->Get("In")), vb::CSng(rs->Get("Out")));
  return out;
}

std::vector<std::string> Program::Column(const std::string& sql) {
  std::vector<std::string> out;
  auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) {
    const vb::Value v = rs->Get(0);
    out.push_back(v.IsNull() ? "<Null>" : vyr::modVyr::VarToStr(v));
  }
  return out;
}

// Counts result rows, so a grouped query gives its number of groups, while "SELECT Count(*)" would
// give 1.
size_t Program::Count(const std::string& sql) { return Column(sql).size(); }

void Program::Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }

void ExchangeTest::SetUp() {
  std::string tmpl = (fs::temp_directory_path() / "vyr-exchange-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
}

void ExchangeTest::TearDown() {
  // Destroying the programs first lets go of the databases before their files are removed. The
  // error_code form keeps a failed removal from throwing here.
  programs_.clear();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Program& ExchangeTest::Use(vyr::DeviceModel model) {
  // Folders are numbered db0, db1 and so on, so two programs of one model share nothing. The
  // unique_ptr keeps earlier references valid when the vector grows.
  programs_.push_back(std::make_unique<Program>(model, dir_ / ("db" + std::to_string(programs_.size()))));
  return *programs_.back();
}

std::string ExchangeTest::FileBytes(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ExchangeTest::WriteFile(const std::string& path, const std::string& bytes) const {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string PointLines(int inStep, int (*out)(int)) {
  std::string s;
  // With inStep 2 and Out = 2 * e, point 5 is the line "10,10".
  for (int e = 0; e <= 100; ++e) s += std::to_string(e * inStep) + "," + std::to_string(out(e)) + "\r\n";
  return s;
}

}  // namespace exchangetest
