#include "tests/vyr/store/image/ImageFixture.h"

#include <unistd.h>

#include <stdexcept>

#include "platform/vb/Runtime.h"
#include "tests/support/Folders.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/session/SqlTexts.h"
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

}  // namespace

void ImageTest::TearDown() {
  image_.reset();
  ModuleWorld::TearDown();
}

void ImageTest::UseFixture(const std::vector<Cell>& cells, vyr::DeviceModel model) {
  NewWorld(model);
  const fs::path file = dir_ / "VyrEdit.db";
  std::string sql = kSchema;
  struct Quiet : vyr::UserNotifier {
    void ShowStatus(const std::string&) override {}
    void Beep() override {}
    void ReportMessage(vyr::ReportKind, const std::string&) override {}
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
  vyr::test::RawExec(file, sql);
  Open(file);
}

void ImageTest::UseShipped(vyr::DeviceModel model) {
  NewWorld(model);
  Open(CopyShipped());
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

}  // namespace imagetest
