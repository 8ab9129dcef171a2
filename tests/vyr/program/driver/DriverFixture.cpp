#include "tests/vyr/program/driver/DriverFixture.h"

#include <algorithm>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {

std::vector<std::string> TestBlocks::ran;
std::vector<std::pair<std::string, vb::Value>> TestBlocks::cells;

void DriverTest::TearDown() {
  if (program_) program_->report.SetTraceSink(&program_->trace);
  TestBlocks::ran.clear();
  TestBlocks::cells.clear();
  ProgramTest::TearDown();
}

void DriverTest::Start(vyr::DeviceModel model, vyr::Edition edition) {
  Use(model, edition);
  Connect();
  NewModule();
  watched_.next = &program_->trace;
  program_->report.SetTraceSink(&watched_);
  TestBlocks::ran.clear();
  // A table of cases starts each case afresh.
  shownMessages_.clear();
  pointers_.clear();
  beeps_ = 0;
  windows_.opened.clear();
}

void DriverTest::Watch(std::function<void(const std::string&)> f) { watched_.onLine = std::move(f); }

bool DriverTest::IsSent(const std::string& line, const std::string& request) {
  return line.find("(sent)") != std::string::npos && line.find(request) != std::string::npos;
}

size_t DriverTest::CountOf(const std::vector<std::string>& requests, const std::string& request) {
  return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
}

vb::Value DriverTest::ModuleValue(const std::string& key) {
  // Image 0 belongs to no record: a scratch image for reads of the module.
  Exec("DELETE FROM Script WHERE Script = 0");
  auto scratch = db_->OpenRecordset(vyr::gobCon::BuildSelectSql("Script", "Script", "0", true, ""),
                                    platform::db::RecordsetType::Dynaset);
  const auto at = static_cast<vb::Integer>(AddressOf(key));
  if (!vyr::modVyrScript::MakeMemBlockRead(*script_, *scratch, "0", at, at, true) ||
      !vyr::modVyrScript::MakeMemBlock(*script_, "0", *scratch, at, at))
    return vb::Value("<no answer>");
  scratch->Requery();
  return vyr::modVyrScript::ScriptReadValue(*script_, "0", *scratch, key, true);
}

int DriverTest::RowsFrom(int32_t address, const std::string& kindPrefix) {
  auto rs = db_->OpenRecordset("SELECT Count(*) AS n FROM Script WHERE Script = " + vyr::SqlNumber(moduleId_) +
                                   " AND [Add] >= " + std::to_string(address) + " AND Ty LIKE " +
                                   vyr::SqlText(kindPrefix + "*"),
                               platform::db::RecordsetType::Snapshot);
  return vb::CInt(rs->Get("n"));
}

bool TestBlocks::WritesItsMark(vyr::program::ProgramEnv& env, platform::db::Recordset&, platform::db::Recordset& image,
                               std::string& moduleId) {
  ran.push_back("mark");
  env.state.SetupFlagByte |= 0x02;
  env.state.LastWriteResult = vyr::modVyrScript::ScriptWriteValueTo(env.script, moduleId, image,
                                                                    vb::Value(static_cast<vb::Byte>(42)), "CfgMin");
  return true;
}

bool TestBlocks::WritesCells(vyr::program::ProgramEnv& env, platform::db::Recordset&, platform::db::Recordset& image,
                             std::string& moduleId) {
  ran.push_back("cells");
  for (const auto& [key, value] : cells)
    if (key == "SetupFlag")  // the driver writes the byte after the blocks
      env.state.SetupFlagByte = vb::CByte(value);
    else
      env.state.LastWriteResult = vyr::modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, value, key);
  return true;
}

bool TestBlocks::Fails(vyr::program::ProgramEnv&, platform::db::Recordset&, platform::db::Recordset&, std::string&) {
  ran.push_back("fails");
  return false;
}

bool TestBlocks::Raises(vyr::program::ProgramEnv&, platform::db::Recordset&, platform::db::Recordset&, std::string&) {
  ran.push_back("raises");
  vb::Raise(vb::err::DivisionByZero);
  return true;
}

bool TestReaders::Notes(vyr::program::ProgramEnv&, const bool& pcSpecial, platform::db::Recordset&,
                        platform::db::Recordset&, std::string&) {
  TestBlocks::ran.push_back(pcSpecial ? "read pc" : "read");
  return true;
}

bool TestReaders::Fails(vyr::program::ProgramEnv&, const bool&, platform::db::Recordset&, platform::db::Recordset&,
                        std::string&) {
  TestBlocks::ran.push_back("read fails");
  return false;
}

bool TestReaders::Overflows(vyr::program::ProgramEnv&, const bool&, platform::db::Recordset&, platform::db::Recordset&,
                            std::string&) {
  TestBlocks::ran.push_back("read overflows");
  return vb::CByte(vb::Value(300)) != 0;
}

}  // namespace programtest
