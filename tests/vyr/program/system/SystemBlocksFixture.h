#pragma once
// The system, field-bus and equation blocks' tests: the programming fixture
// with a few looks at the image and a way to read a module's image back into
// an emptied definition of the same number.
#include <string>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {

inline std::string ModelName(vyr::DeviceModel m) { return vyr::test::ModelName(m); }

class SystemBlocksTest : public ProgramTest {
 protected:
  // A fresh module of the model with the settings given.
  void Start(vyr::DeviceModel model, const std::map<std::string, std::string>& settings = {}) {
    TearDown();
    Use(model);
    NewModule();
    Set(settings);
  }
  // The image's data rows of the current module.
  int DataRows() {
    auto rs = db_->OpenRecordset("SELECT Count(*) AS n FROM Script WHERE Script = " + vyr::SqlNumber(moduleId_) +
                                     " AND Ty = 'd'",
                                 platform::db::RecordsetType::Snapshot);
    return vb::CInt(rs->Get("n"));
  }
  // The decoded cell as a number; -1000 when the image has no row for it.
  double Num(const std::string& key) {
    const vb::Value v = Cell(key);
    if (v.Type() == vb::VarType::Boolean) return -1000;
    return vb::CDbl(v);
  }
  // Removes every setting of the current module, keeping its image, so that
  // a reader starts from a new definition as the read-back does.
  void ForgetSettings() {
    Exec("DELETE FROM Module WHERE Module = " + vyr::SqlNumber(moduleId_));
    Reopen();
  }
  // Writes an image cell by memory key, as a block or a device read would.
  void Put(const vb::Value& value, const std::string& key) {
    vyr::modVyrScript::ScriptWriteValueTo(Env().script, moduleId_, Image(), value, key);
  }
};

}  // namespace programtest
