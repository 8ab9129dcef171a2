#include "tests/vyr/store/image/ImageFixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/vb/Runtime.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/modVyrSql.h"
#include "vyr/store/ScriptRows.h"

namespace imagetest {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE Script (Script LONG, "Add" INTEGER, Ty TEXT(2) COLLATE NOCASE, DatSend LONGTEXT COLLATE NOCASE,
  CmdRec LONGTEXT COLLATE NOCASE);
CREATE INDEX Script_Script_Add_Ty ON Script (Script, "Add", Ty);
CREATE TABLE MemMapLookEdit (LookAdd INTEGER PRIMARY KEY, PartOff INTEGER, DT BYTE, Mapped BOOLEAN, Head BOOLEAN);
CREATE INDEX MemMapLookEdit_PartOff ON MemMapLookEdit (PartOff);
CREATE TABLE MemGroupEdit (StHex TEXT(10) COLLATE NOCASE PRIMARY KEY, StDec LONG, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE MemMapEdit (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, AddDec DOUBLE, DT BYTE);
CREATE TABLE About (Resorse TEXT(50) COLLATE NOCASE PRIMARY KEY, About LONGTEXT COLLATE NOCASE);
INSERT INTO About VALUES ('Reset', 'The module restarts.');
CREATE TABLE StoredQuery (Name TEXT COLLATE NOCASE PRIMARY KEY, SqlText TEXT);
INSERT INTO StoredQuery VALUES ('MemMapEditQ', 'SELECT MemMapEdit.* FROM MemMapEdit ORDER BY MemMapEdit.AddDec, MemMapEdit.MemKey;');
)sql";

void RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open " + file.string());
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  const std::string text = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(text + " in: " + sql);
}

}  // namespace

void ImageTest::TearDown() {
  image_.reset();
  env_.reset();
  memMap_.reset();
  db_.reset();
  ws_.reset();
  program_.reset();
  peer_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
}

void ImageTest::UseFixture(const std::vector<Cell>& cells, vyr::DeviceModel model) {
  model_ = vyr::ModelProfile(model, vyr::Edition::Debug);
  dir_ = vyr::test::MakeTempDir("vyr-image");
  const fs::path file = dir_ / "VyrEdit.db";
  std::string sql = kSchema;
  struct Quiet : vyr::UserNotifier {
    void ShowStatus(const std::string&) override {}
    void Beep() override {}
    void ReportMessage(uint8_t, const std::string&) override {}
  } quiet;
  for (const Cell& c : cells) {
    const int size = std::max<int>(1, vyr::modVyrScript::DataTypeSize(model_, quiet, static_cast<uint8_t>(c.dt)));
    for (int k = 0; k < size; ++k)
      sql += "INSERT INTO MemMapLookEdit VALUES (" + std::to_string(c.address + k) + ", " + std::to_string(c.address) +
             ", " + std::to_string(c.dt) + ", -1, " + (c.head && k == 0 ? "-1" : "0") + ");\n";
    if (!c.key.empty())
      sql += "INSERT INTO MemMapEdit VALUES (" + vyr::SqlText(c.key) + ", " + std::to_string(c.address) + ", " +
             std::to_string(c.dt) + ");\n";
  }
  RawExec(file, sql);
  Open(file);
}

void ImageTest::UseShipped(vyr::DeviceModel model) {
  model_ = vyr::ModelProfile(model, vyr::Edition::Debug);
  dir_ = vyr::test::MakeTempDir("vyr-image");
  const fs::path shipped = vyr::test::ExeFolder() / "data" / (model == vyr::DeviceModel::Taldo ? "taldo" : "merin");
  for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir_ / name);
  Open(dir_ / "VyrEdit.db");
}

void ImageTest::Open(const fs::path& front) {
  ws_ = std::make_unique<platform::db::Workspace>();
  db_ = ws_->OpenDatabase(front.string());
  memMap_ = db_->OpenRecordset(model_.memMapSource, platform::db::RecordsetType::Dynaset);
  sim::Module module(model_.device == vyr::DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
  module.SetUnsolicitedInterval(200);
  peer_ = std::make_unique<sim::PtyModule>(std::move(module));
  peer_->Start();
  program_ = std::make_unique<vyr::test::Program>(peer_->DevicePath(), model_);
  notifier_.status = &program_->status;
  notifier_.report = &program_->report;
  env_ = std::unique_ptr<vyr::ScriptEnv>(new vyr::ScriptEnv{model_, *db_, *memMap_, *program_->link, program_->status,
                                                            program_->report, prompter_, notifier_, {}, {}, {}});
}

void ImageTest::Connect() {
  ASSERT_TRUE(program_->link->CanReadComPort());
  peer_->With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
}

platform::db::Recordset& ImageTest::Image(const std::string& script) {
  if (!image_ || imageScript_ != script) {
    image_ = db_->OpenRecordset("SELECT * FROM Script WHERE Script = " + vyr::SqlNumber(script),
                                platform::db::RecordsetType::Dynaset);
    imageScript_ = script;
  }
  return *image_;
}

std::vector<Row> ImageTest::Rows(const std::string& script, const std::string& kindPrefix) {
  auto rs = db_->OpenRecordset(vyr::modVyrScript::ScriptSelectSql(script, 0, 0, kindPrefix, false),
                               platform::db::RecordsetType::Snapshot);
  std::vector<Row> out;
  for (; !rs->Eof(); rs->MoveNext())
    out.emplace_back(vb::CLng(rs->Get("Add")), rs->Get("Ty").ToString(), rs->Get("DatSend").ToString());
  return out;
}

void ImageTest::AddRow(int32_t add, const std::string& ty, const std::string& datSend, const char* cmdRec,
                       const std::string& script) {
  Exec("INSERT INTO Script (Script, [Add], Ty, DatSend, CmdRec) VALUES (" + vyr::SqlNumber(script) + ", " +
       std::to_string(add) + ", " + vyr::SqlText(ty) + ", " + vyr::SqlText(datSend) + ", " +
       (cmdRec ? vyr::SqlText(cmdRec) : std::string("Null")) + ")");
}

void ImageTest::Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }

size_t ImageTest::RequestsSeen() {
  return peer_->With([](sim::Module& m) { return m.Requests().size(); });
}

std::vector<std::string> ImageTest::RequestsSince(size_t from) {
  return peer_->With([from](sim::Module& m) {
    const auto& all = m.Requests();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  });
}

}  // namespace imagetest
