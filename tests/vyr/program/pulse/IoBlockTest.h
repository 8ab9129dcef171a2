#pragma once
// What the output and pulse-input tests share: a module record on one
// model, and the image cells the block left.
#include <string>

#include "platform/vb/Runtime.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {

class IoBlockTest : public ProgramTest {
 protected:
  void Start(vyr::DeviceModel model, vyr::Edition edition = vyr::Edition::Debug) {
    TearDown();
    Use(model, edition);
    state_ = {};
    NewModule();
  }
  // True when the image holds a data row for the key.
  bool Has(const std::string& key) {
    auto rs = db_->OpenRecordset("SELECT COUNT(*) AS n FROM Script WHERE Script = " + moduleId_ +
                                     " AND [Add] = " + std::to_string(AddressOf(key)) + " AND Ty = 'd'",
                                 platform::db::RecordsetType::Snapshot);
    return vb::CLng(rs->Get("n")) > 0;
  }
  int DataRows() {
    auto rs = db_->OpenRecordset("SELECT COUNT(*) AS n FROM Script WHERE Script = " + moduleId_ + " AND Ty = 'd'",
                                 platform::db::RecordsetType::Snapshot);
    return vb::CLng(rs->Get("n"));
  }
  float Single(const std::string& key) { return vb::CSng(Cell(key)); }
  long Number(const std::string& key) { return vb::CLng(Cell(key)); }
  std::string Text(const std::string& key) { return vb::CStr(Cell(key)); }
  void Put(const std::string& key, const vb::Value& value) {
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(Env().script, moduleId_, Image(), value, key) ||
                model_.device == vyr::DeviceModel::Merin);
    ASSERT_TRUE(Has(key));
  }
  std::string ModelName() const { return vyr::test::ModelName(model_.device); }
};

}  // namespace programtest
