#include "tests/support/ModuleWorld.h"

#include "tests/support/Folders.h"
#include "tests/support/TestWaits.h"

namespace vyr::test {

namespace fs = std::filesystem;

void ModuleWorld::TearDown() {
  script_.reset();
  memMap_.reset();
  db_.reset();
  ws_.reset();
  program_.reset();
  peer_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
  dir_.clear();
}

void ModuleWorld::NewWorld(DeviceModel model, Edition edition) {
  model_ = WithTestWaits(ModelProfile(model, edition));
  dir_ = MakeTempDir("vyr-world");
}

fs::path ModuleWorld::CopyShipped() {
  // The debug databases, whatever the edition: they hold every table the
  // tests look into.
  const Model debug = ModelProfile(model_.device, Edition::Debug);
  const fs::path shipped = ExeFolder() / "data" / debug.shippedFolder;
  for (const std::string& base : {debug.frontDbBaseName, debug.dataDbBaseName})
    fs::copy_file(shipped / (base + ".db"), dir_ / (base + ".db"));
  return dir_ / (debug.frontDbBaseName + ".db");
}

void ModuleWorld::Open(const fs::path& front) {
  ws_ = std::make_unique<platform::db::Workspace>();
  db_ = ws_->OpenDatabase(front.string());
  memMap_ = db_->OpenRecordset(model_.memMapSource, platform::db::RecordsetType::Dynaset);
  sim::Module module(ByModel(model_.device, sim::Model::Taldo, sim::Model::Merin));
  module.SetUnsolicitedInterval(200);
  peer_ = std::make_unique<sim::PtyModule>(std::move(module));
  peer_->Start();
  program_ = std::make_unique<Program>(peer_->DevicePath(), model_);
  notifier_.status = &program_->status;
  notifier_.report = &program_->report;
  script_ = std::unique_ptr<ScriptEnv>(new ScriptEnv{model_, *db_, *memMap_, *program_->link, program_->status,
                                                     program_->report, prompter_, notifier_, {}, {}, {}});
}

void ModuleWorld::Connect() {
  ASSERT_TRUE(program_->link->CanReadComPort());
  peer_->With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
}

std::string ModuleWorld::SimMemory(uint16_t address, size_t count) {
  return peer_->With([&](sim::Module& m) { return m.Read(address, count); });
}

size_t ModuleWorld::RequestsSeen() {
  return peer_->With([](sim::Module& m) { return m.Requests().size(); });
}

std::vector<std::string> ModuleWorld::RequestsSince(size_t from) {
  return peer_->With([from](sim::Module& m) {
    const auto& all = m.Requests();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  });
}

void ModuleWorld::Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }

}  // namespace vyr::test
